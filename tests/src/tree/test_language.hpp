#pragma once
// A small kind enumeration for testing the tree library on its own.

#include <string>

#include "tree/builder.hpp"
#include "tree/typed.hpp"

enum class TK : uint16_t { ROOT, LIST, CALL, EMPTY, IDENT, WS, LPAREN, RPAREN, COMMA, NUMBER };

struct TestLang {
  using Kind = TK;
  static Kind kind_from_raw(quelm::tree::RawKind raw) { return static_cast<Kind>(raw); }
  static quelm::tree::RawKind kind_to_raw(Kind kind) { return static_cast<quelm::tree::RawKind>(kind); }
};

using TNode = quelm::tree::TypedNode<TestLang>;
using TToken = quelm::tree::TypedToken<TestLang>;
using TElement = quelm::tree::TypedElement<TestLang>;

inline quelm::tree::RawKind raw(TK kind) { return static_cast<quelm::tree::RawKind>(kind); }

// Builds from a tiny bracket notation: "(" opens a node whose kind letter
// follows (L list, C call, E empty), ")" closes it; tokens are written as
// KIND:text separated by spaces, e.g. "(L IDENT:f (C LPAREN:( RPAREN:) ) )".
quelm::tree::GreenNodePtr build_tree(quelm::tree::GreenBuilder& builder, const std::string& notation);
TNode parse_tree(const std::string& notation);
