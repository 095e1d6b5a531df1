#pragma once
// The query engine: memoised queries over inputs, carrying the incremental
// database of the language server. Over common and log only; it knows no
// Julia and no database.
//
// Invariants:
//  1. A fetch gives what running the query from scratch on the current
//     inputs would give.
//  2. A memo runs again only when something it read in its last run changed
//     since it was last verified; reads, recorded per run, are checked in
//     read order, stopping at the first change.
//  3. A re-run equal to the old value (by the query's equality) keeps the old
//     change revision, unless its durability dropped; a query without an
//     equality always counts as changed.
//  4. A write stamps every durability class up to the field's previous
//     class; a memo that read only high fields is verified in O(1) after low
//     writes. A memo's durability is the lowest of what it read (High when it
//     read nothing).
//  5. Looking up a singleton that does not exist yet is a read; creating it
//     invalidates the reader. Finding one that exists records nothing: it
//     never goes away.
//  6. Per revision a memo runs at most once over all handles: a second
//     handle waits for the first.
//  7. Only snapshots see cancellation, at every tracked fetch and at
//     `check_cancelled()`; input reads never unwind. `Cancelled` is no
//     std::exception; unwinding stores nothing and releases claims, whose
//     waiters unwind too.
//  8. A write waits until every snapshot is dropped; writing inside a query
//     or off the owner's thread is a broken invariant.
//
// A cycle of queries on one handle, and a wait of two handles on each other's
// claims, are broken invariants naming the queries. A fetch that throws
// stores nothing; a reader that catches the failure has read something that
// counts as changed whenever it is checked. Inputs, interned values and memos
// are kept until the engine goes; ids are never reused.

#include "query/handle.hpp"
#include "query/ingredient.hpp"
#include "query/input.hpp"
#include "query/interner.hpp"
#include "query/keys.hpp"
#include "query/observer.hpp"
#include "query/revision.hpp"
#include "query/tracked.hpp"
