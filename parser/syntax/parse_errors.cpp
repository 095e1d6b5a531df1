/*
 * Maps each kind of parse error to a fixed English text. The views point at string literals, so
 * they stay valid for the whole run, need no freeing and cost no allocation. Three of the texts
 * contain a `{}` placeholder and are returned with it unfilled, so whoever shows a message has to
 * put in the keyword or character concerned. The kind, not the text, identifies an error.
 */
#include "syntax/parse_errors.hpp"

namespace quelm::syntax {

std::string_view message_of(ParseErrorKind kind) {
  // There is no default case, so a compiler that warns about unhandled enumerators can point to a
  // new kind that still lacks a message. Adding a default would silence that warning.
  switch (kind) {
    // The texts share one style, which new ones should keep: no capital at the start, no full stop
    // at the end, and backticks around anything that is source code.
    case ParseErrorKind::ExpectedEnd: return "expected `end`";
    case ParseErrorKind::ExpectedCatchOrFinally: return "expected `catch` or `finally`";
    case ParseErrorKind::InvalidJuxtaposition: return "invalid juxtaposition";
    // The `{}` is for the keyword before the comma. It sits inside the backticks, so the bare
    // keyword has to be filled in, without quotes of its own.
    case ParseErrorKind::UnexpectedCommaAfterKeyword: return "unexpected comma after `{}`";
    case ParseErrorKind::WhitespaceBeforeDot: return "whitespace before `.`";
    case ParseErrorKind::WhitespaceAfterColon: return "whitespace after `:`";
    case ParseErrorKind::ExpectedExpressionAfterColonParen: return "expected expression after `:(`";
    case ParseErrorKind::InvalidStringMacroSuffix: return "invalid string-macro suffix";
    case ParseErrorKind::UnterminatedLiteral: return "unterminated literal";
    case ParseErrorKind::ExpectedWhitespaceBeforeFor: return "expected whitespace before `for`";
    case ParseErrorKind::WhitespaceBeforeOpener: return "whitespace before opener";
    // Has the same text as WhitespaceBeforeOpener. Code that must tell the two apart has to
    // compare kinds, as the message does not show the difference.
    case ParseErrorKind::WhitespaceBeforeOpenerPrefix: return "whitespace before opener";
    case ParseErrorKind::UnterminatedArgumentList: return "unterminated argument list";
    case ParseErrorKind::WhitespaceAroundQuestion: return "whitespace around `?`";
    case ParseErrorKind::WhitespaceAroundColon: return "whitespace around `:`";
    case ParseErrorKind::ElseIfShouldBeElseif: return "`else if` should be `elseif`";
    case ParseErrorKind::MixedSpaceAndDoubleSemicolon: return "cannot mix space and `;;` separators in an array";
    case ParseErrorKind::MisplacedEndInArray: return "misplaced `end` in array";
    case ParseErrorKind::ExpectedAssignmentAfterConst: return "expected assignment after `const`";
    // Says what was expected and also what was found, unlike most of its neighbours, so the text
    // is only right for a signature that is a bare name. Reporting this kind for another malformed
    // signature would mislead the reader.
    case ParseErrorKind::InvalidFunctionSignature:
      return "invalid function signature: expected a call, not a bare name";
    case ParseErrorKind::ExpectedBreakLabel: return "expected identifier for break label";
    case ParseErrorKind::CatchVariableNotIdentifier: return "catch variable must be an identifier";
    case ParseErrorKind::InvalidExportItem: return "invalid `export` item: expected a single symbol";
    case ParseErrorKind::InvalidMacroName: return "invalid macro name";
    case ParseErrorKind::BroadcastOnMacroName: return "broadcast call on a macro name";
    case ParseErrorKind::MisplacedMacroSigil: return "misplaced macro sigil";
    case ParseErrorKind::InvalidQualifiedMacroName: return "invalid qualified macro name";
    case ParseErrorKind::StrayClosingDelimiter: return "stray closing delimiter";
    case ParseErrorKind::TrailingTokens: return "trailing tokens after statement";
    case ParseErrorKind::RecoveryColonInImport: return "recovery `:` in import";
    case ParseErrorKind::ElseWithoutCatch: return "`else` without `catch`";
    case ParseErrorKind::InvalidPrefixOperator: return "invalid operator in prefix position";
    case ParseErrorKind::InvalidDottedPostfixOperator: return "invalid dotted postfix operator";
    case ParseErrorKind::OperatorNotAValue: return "operator is not a valid value";
    case ParseErrorKind::InvalidAsAlias: return "invalid `as` alias";
    case ParseErrorKind::QuotedImportName: return "quoted symbol is not a valid import name";
    case ParseErrorKind::MissingElementBeforeComma: return "missing element before comma";
    case ParseErrorKind::ExpectedRightHandSide: return "expected right-hand side for operator";
    case ParseErrorKind::ExpectedWhereBound: return "expected type bound after `where`";
    case ParseErrorKind::ExpectedStruct: return "expected `struct`";
    case ParseErrorKind::ExpectedCondition: return "expected a condition";
    case ParseErrorKind::UnclosedParen: return "unclosed `(`";
    case ParseErrorKind::UnclosedComprehension: return "unclosed comprehension";
    case ParseErrorKind::ExpectedExpressionAfterQuestion: return "expected expression after `?`";
    case ParseErrorKind::ExpectedExpressionAfterColon: return "expected expression after `:`";
    case ParseErrorKind::ExpectedColonInTernary: return "expected `:` in ternary expression";
    case ParseErrorKind::InterpolationSingleExpression: return "interpolation expects a single expression";
    case ParseErrorKind::ReservedKeywordAsName: return "reserved keyword used as a name";
    case ParseErrorKind::UnexpectedBlockKeyword: return "unexpected block keyword";
    case ParseErrorKind::InvalidOperator: return "invalid operator";
    case ParseErrorKind::IncompleteTernaryAsIf: return "incomplete ternary recovered as `if`";
    case ParseErrorKind::FloatOverflow: return "overflow in floating point literal";
    // The limit is written out in the text and not filled in from a constant, so it has to be kept
    // in step by hand with the depth at which the parser gives up.
    case ParseErrorKind::NestingTooDeep: return "expression nested more than 1000 levels deep";
    case ParseErrorKind::InvalidNumericLiteral: return "invalid numeric literal";
    case ParseErrorKind::HexFloatWithoutExponent: return "hexadecimal float literal needs a `p` exponent";
    // Here and in UnknownCharacter the `{}` takes the offending character. There are no backticks
    // around it, so any quoting or escaping has to come with the value that is filled in.
    case ParseErrorKind::InvalidIdentifierStart: return "character {} cannot start an identifier";
    case ParseErrorKind::UnknownCharacter: return "unknown character {}";
    case ParseErrorKind::UnterminatedBlockComment: return "unterminated block comment";
  }
  // Reached only by a value that matches no case, such as an integer cast to the enumeration. It
  // also gives the function a result on every path, so callers do not have to expect an empty
  // text.
  return "syntax error";
}

}  // namespace quelm::syntax
