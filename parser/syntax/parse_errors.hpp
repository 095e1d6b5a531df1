#pragma once
// The categories of syntax errors. The numbers travel with every ParseError:
// other parts of the program and incremental reparsing group errors by them.

#include <cstdint>
#include <string_view>

namespace quelm::syntax {

enum class ParseErrorKind : uint8_t {
  ExpectedEnd = 0,
  ExpectedCatchOrFinally = 1,
  InvalidJuxtaposition = 2,
  UnexpectedCommaAfterKeyword = 3,
  WhitespaceBeforeDot = 4,
  WhitespaceAfterColon = 5,
  ExpectedExpressionAfterColonParen = 6,
  InvalidStringMacroSuffix = 7,
  UnterminatedLiteral = 8,
  ExpectedWhitespaceBeforeFor = 9,
  WhitespaceBeforeOpener = 10,
  WhitespaceBeforeOpenerPrefix = 11,
  UnterminatedArgumentList = 12,
  WhitespaceAroundQuestion = 13,
  WhitespaceAroundColon = 14,
  ElseIfShouldBeElseif = 15,
  MixedSpaceAndDoubleSemicolon = 16,
  MisplacedEndInArray = 17,
  ExpectedAssignmentAfterConst = 18,
  InvalidFunctionSignature = 19,
  ExpectedBreakLabel = 20,
  CatchVariableNotIdentifier = 21,
  InvalidExportItem = 22,
  InvalidMacroName = 23,
  BroadcastOnMacroName = 24,
  MisplacedMacroSigil = 25,
  InvalidQualifiedMacroName = 26,
  StrayClosingDelimiter = 27,
  TrailingTokens = 28,
  RecoveryColonInImport = 29,
  ElseWithoutCatch = 30,
  InvalidPrefixOperator = 31,
  InvalidDottedPostfixOperator = 32,
  OperatorNotAValue = 33,
  InvalidAsAlias = 34,
  QuotedImportName = 35,
  MissingElementBeforeComma = 36,
  ExpectedRightHandSide = 37,
  ExpectedWhereBound = 38,
  ExpectedStruct = 39,
  ExpectedCondition = 40,
  UnclosedParen = 41,
  UnclosedComprehension = 42,
  ExpectedExpressionAfterQuestion = 43,
  ExpectedExpressionAfterColon = 44,
  ExpectedColonInTernary = 45,
  InterpolationSingleExpression = 46,
  ReservedKeywordAsName = 47,
  UnexpectedBlockKeyword = 48,
  InvalidOperator = 49,
  IncompleteTernaryAsIf = 50,
  FloatOverflow = 51,
  NestingTooDeep = 52,
  InvalidNumericLiteral = 53,
  HexFloatWithoutExponent = 54,
  InvalidIdentifierStart = 55,
  UnknownCharacter = 56,
  UnterminatedBlockComment = 57,
};

inline constexpr uint8_t raw_error_kind(ParseErrorKind kind) { return static_cast<uint8_t>(kind); }

// The usual message of a kind; kinds with several messages give their first,
// and their other messages are spelled out where they are reported.
std::string_view message_of(ParseErrorKind kind);

}  // namespace quelm::syntax
