#pragma once
// The order in which a full parse reports its errors: the grammar's errors
// first, in the order the grammar found them, then the errors of each
// post-parse check in turn, each check's in preorder. A reparse that merges
// old and new errors puts them in this order by each error's group.

#include <cstdint>

#include "syntax/parse_errors.hpp"

namespace quelm::syntax {

enum class ErrorGroup : uint8_t { Grammar, Const, Signature, Catch, Export, Float, Lexical, Content };
inline constexpr uint8_t ERROR_GROUP_COUNT = 8;

// The group of an error kind: the check that reports it, or the grammar for
// every kind no check reports.
constexpr ErrorGroup error_group(uint8_t kind) {
  using enum ParseErrorKind;
  switch (static_cast<ParseErrorKind>(kind)) {
    case ExpectedAssignmentAfterConst: return ErrorGroup::Const;
    case InvalidFunctionSignature: return ErrorGroup::Signature;
    case CatchVariableNotIdentifier: return ErrorGroup::Catch;
    case InvalidExportItem: return ErrorGroup::Export;
    case FloatOverflow: return ErrorGroup::Float;
    case InvalidNumericLiteral:
    case HexFloatWithoutExponent:
    case InvalidIdentifierStart:
    case UnknownCharacter:
    case UnterminatedBlockComment: return ErrorGroup::Lexical;
    case CharacterLiteralTooLong:
    case EmptyCharacterLiteral:
    case InvalidEscapeSequence:
    case InvalidInterpolation: return ErrorGroup::Content;
    default: return ErrorGroup::Grammar;
  }
}

}  // namespace quelm::syntax
