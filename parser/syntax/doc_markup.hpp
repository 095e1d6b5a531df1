#pragma once
// The documentation markup of docstrings, for its readers: the tree's typed
// views, and the parse of a docstring text into the tree.

#include "syntax/doc_views.hpp"
