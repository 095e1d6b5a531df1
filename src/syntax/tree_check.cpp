/*
 * Checks a syntax tree against its source text and against a table of where trivia may stand, and
 * collects what disagrees instead of stopping at the first fault. One walk drives it: entering a
 * node pushes a frame, tokens and finished nodes note themselves in the frame of their parent, and
 * leaving a node pops its frame and judges it by its row of the table. Beside that, a cursor
 * follows the tokens' text through the source without using the tree's offsets, so wrong offsets
 * and wrong text are reported separately.
 */
#include "syntax/tree_check.hpp"

#include <iterator>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "syntax/debug_form.hpp"

namespace quelm::syntax {
namespace {

using enum SyntaxKind;

// A set of trivia kinds, one bit each.
using TriviaSet = uint8_t;

// Works only for kinds numbered from WHITESPACE on and less than eight above it: a lower one would
// shift by a negative count, a higher one is cut to 0 by the cast. The checks therefore ask
// is_trivia before they call it on a child's kind.
constexpr TriviaSet trivia_bit(SyntaxKind kind) { return TriviaSet(1u << (raw_kind(kind) - raw_kind(WHITESPACE))); }

constexpr TriviaSet NONE = 0;
constexpr TriviaSet WS = trivia_bit(WHITESPACE);
constexpr TriviaSet SPACE = WS | trivia_bit(BLOCK_COMMENT);
constexpr TriviaSet SPACE_NL = SPACE | trivia_bit(NEWLINE);
// Built from SPACE, not from SPACE_NL: a line may hold a comment but not the NEWLINE that ends it.
constexpr TriviaSet LINE = SPACE | trivia_bit(COMMENT);
constexpr TriviaSet ANY = LINE | trivia_bit(NEWLINE);

// Where trivia may stand in a node of one kind. `holds`: the trivia kinds it
// may have as children; `leads`: those it may start with; `ends`: those it
// may end with when it is complete (a construct cut short may end with any
// trivia it holds). `closed_by_end`: its `end` follows no BLOCK, so the
// trivia before a missing `end` are its own.
struct Placement {
  SyntaxKind kind;
  TriviaSet holds;
  TriviaSet leads;
  TriviaSet ends;
  // Whether a node of this kind may be without text. An empty node is judged by this flag alone,
  // the other columns are not looked at.
  bool may_be_empty;
  bool closed_by_end;
};

// clang-format off
constexpr Placement PLACEMENTS[] = {
  // kind                  holds     leads  ends   empty  closed_by_end
  {ROOT,                   ANY,      ANY,   ANY,   true,  false},
  {LITERAL,                NONE,     NONE,  NONE,  false, false},
  {STRING_LITERAL,         NONE,     NONE,  NONE,  false, false},
  {CMD_LITERAL,            NONE,     NONE,  NONE,  false, false},
  {NONSTANDARD_IDENTIFIER, NONE,     NONE,  NONE,  false, false},
  {INTERPOLATION,          NONE,     NONE,  NONE,  false, false},
  {NAME,                   NONE,     NONE,  NONE,  false, false},
  {BINARY_EXPR,            ANY,      NONE,  NONE,  false, false},
  {RANGE_EXPR,             ANY,      NONE,  NONE,  false, false},
  {COMPARISON_EXPR,        ANY,      NONE,  NONE,  false, false},
  {UNARY_EXPR,             ANY,      NONE,  NONE,  false, false},
  {PAREN_EXPR,             ANY,      NONE,  NONE,  false, false},
  {TUPLE_EXPR,             ANY,      NONE,  NONE,  false, false},
  {BARE_TUPLE_EXPR,        ANY,      NONE,  NONE,  false, false},
  {PAREN_BLOCK,            ANY,      NONE,  NONE,  false, false},
  {TOPLEVEL_SEMICOLON,     LINE,     NONE,  LINE,  false, false},
  {DOC,                    ANY,      NONE,  NONE,  false, false},
  {VECT_EXPR,              ANY,      NONE,  NONE,  false, false},
  {MATRIX_EXPR,            ANY,      NONE,  NONE,  false, false},
  {MATRIX_ROW,             ANY,      NONE,  NONE,  false, false},
  {TYPED_MATRIX_EXPR,      SPACE,    NONE,  NONE,  false, false},
  {BRACESCAT_EXPR,         ANY,      NONE,  NONE,  false, false},
  {COMPREHENSION,          ANY,      NONE,  NONE,  false, false},
  {BRACES_COMPREHENSION,   ANY,      NONE,  NONE,  false, false},
  {TYPED_COMPREHENSION,    SPACE,    NONE,  NONE,  false, false},
  {GENERATOR,              ANY,      NONE,  NONE,  false, false},
  {COMPREHENSION_IF,       ANY,      NONE,  NONE,  false, false},
  {CALL_EXPR,              ANY,      NONE,  NONE,  false, false},
  {INDEX_EXPR,             SPACE,    NONE,  NONE,  false, false},
  {DOT_CALL_EXPR,          SPACE,    NONE,  NONE,  false, false},
  {CURLY_EXPR,             SPACE,    NONE,  NONE,  false, false},
  {BRACES,                 ANY,      NONE,  NONE,  false, false},
  {ARG_LIST,               ANY,      NONE,  NONE,  false, false},
  {ARG,                    NONE,     NONE,  NONE,  false, false},
  {KEYWORD_ARG,            ANY,      NONE,  NONE,  false, false},
  {PARAMETERS,             ANY,      NONE,  ANY,   false, false},
  {TYPE_ANNOTATION,        ANY,      NONE,  NONE,  false, false},
  {WHERE_EXPR,             ANY,      NONE,  NONE,  false, false},
  {SPLAT_EXPR,             WS,       NONE,  NONE,  false, false},
  {POSTFIX_EXPR,           SPACE,    NONE,  NONE,  false, false},
  {END_MARKER,             NONE,     NONE,  NONE,  false, false},
  {BEGIN_MARKER,           NONE,     NONE,  NONE,  false, false},
  {OPERATOR_ATOM,          NONE,     NONE,  NONE,  false, false},
  {ASSIGNMENT_EXPR,        ANY,      NONE,  NONE,  false, false},
  {ARROW_EXPR,             ANY,      NONE,  NONE,  false, false},
  {JUXTAPOSE_EXPR,         NONE,     NONE,  NONE,  false, false},
  {TERNARY_EXPR,           ANY,      NONE,  NONE,  false, false},
  {IF_EXPR,                SPACE,    NONE,  NONE,  false, false},
  {ELSEIF_CLAUSE,          SPACE,    NONE,  NONE,  false, false},
  {ELSE_CLAUSE,            NONE,     NONE,  NONE,  false, false},
  {CONDITION,              NONE,     NONE,  NONE,  false, false},
  {FUNCTION_DEF,           ANY,      NONE,  NONE,  false, false},
  {MACRO_DEF,              ANY,      NONE,  NONE,  false, false},
  {SIGNATURE,              NONE,     NONE,  NONE,  true,  false},
  {BLOCK,                  ANY,      ANY,   ANY,   true,  false},
  {BEGIN_EXPR,             NONE,     NONE,  NONE,  false, false},
  {WHILE_EXPR,             SPACE,    NONE,  NONE,  false, false},
  {FOR_EXPR,               ANY,      NONE,  NONE,  false, false},
  {FOR_BINDING,            ANY,      NONE,  NONE,  true,  false},
  {OUTER_BINDING,          ANY,      NONE,  NONE,  false, false},
  {LET_EXPR,               SPACE,    NONE,  NONE,  false, false},
  {LET_BINDINGS,           ANY,      NONE,  NONE,  true,  false},
  {QUOTE_EXPR,             NONE,     NONE,  NONE,  false, false},
  {QUOTE_SYM,              ANY,      NONE,  NONE,  false, false},
  {TRY_EXPR,               NONE,     NONE,  NONE,  false, false},
  {CATCH_CLAUSE,           SPACE,    NONE,  NONE,  false, false},
  {FINALLY_CLAUSE,         NONE,     NONE,  NONE,  false, false},
  {STRUCT_DEF,             SPACE,    NONE,  NONE,  false, false},
  {ABSTRACT_DEF,           ANY,      NONE,  NONE,  false, true},
  {PRIMITIVE_DEF,          ANY,      NONE,  NONE,  false, true},
  {TYPEGROUP_DEF,          NONE,     NONE,  NONE,  false, false},
  {MODULE_DEF,             SPACE,    NONE,  NONE,  false, false},
  {DO_EXPR,                SPACE,    NONE,  NONE,  false, false},
  {DO_PARAMS,              SPACE,    NONE,  NONE,  true,  false},
  {RETURN_EXPR,            SPACE,    NONE,  SPACE, false, false},
  {BREAK_EXPR,             SPACE,    NONE,  NONE,  false, false},
  {CONTINUE_EXPR,          SPACE,    NONE,  NONE,  false, false},
  {CONST_STMT,             ANY,      NONE,  SPACE, false, false},
  {GLOBAL_STMT,            ANY,      NONE,  SPACE, false, false},
  {LOCAL_STMT,             ANY,      NONE,  SPACE, false, false},
  {IMPORT_STMT,            ANY,      NONE,  SPACE, false, false},
  {USING_STMT,             ANY,      NONE,  SPACE, false, false},
  {EXPORT_STMT,            ANY,      NONE,  SPACE, false, false},
  {PUBLIC_STMT,            ANY,      NONE,  NONE,  false, false},
  {IMPORT_PATH,            WS,       NONE,  NONE,  false, false},
  {IMPORT_ALIAS,           WS,       NONE,  NONE,  false, false},
  {MACRO_CALL,             SPACE_NL, NONE,  NONE,  false, false},
  {MACRO_NAME,             ANY,      NONE,  NONE,  false, false},
  {ERROR,                  ANY,      ANY,   ANY,   true,  false},
};
// clang-format on

// Every node kind has its row, in kind order, with ERROR last.
constexpr bool rows_in_kind_order() {
  // The loop leaves out the last row, which is ERROR's and is found by position, not by number.
  // For the others the row index must equal the raw kind, since placement_of indexes with it.
  for (size_t k = 0; k + 1 < std::size(PLACEMENTS); ++k)
    if (raw_kind(PLACEMENTS[k].kind) != k) return false;
  // Rows 0 up to MACRO_NAME make raw_kind(MACRO_NAME) + 1 rows, and ERROR's adds one more, hence
  // the 2. Were MACRO_NAME number 90, the table would need 92 rows.
  return std::size(PLACEMENTS) == raw_kind(MACRO_NAME) + 2u && PLACEMENTS[std::size(PLACEMENTS) - 1].kind == ERROR;
}
// A missing or swapped row stops the build here; otherwise placement_of would judge a node by the
// rules of another kind.
static_assert(rows_in_kind_order(), "one placement row per node kind, in kind order");

// The kind must be a node kind: a token kind would index the wrong row or run past the table.
// enter_node tests that first.
const Placement& placement_of(SyntaxKind kind) {
  return kind == ERROR ? PLACEMENTS[std::size(PLACEMENTS) - 1] : PLACEMENTS[raw_kind(kind)];
}

// A token that ends a construct: a closing bracket or `end`.
bool ends_construct(SyntaxKind kind) { return kind == RPAREN || kind == RBRACKET || kind == RBRACE || kind == END_KW; }

// The closer of an opener, or ROOT for a token that opens nothing.
SyntaxKind closer_of(SyntaxKind opener) {
  switch (opener) {
    case LPAREN: return RPAREN;
    case LBRACKET: return RBRACKET;
    case LBRACE: return RBRACE;
    default: return ROOT;
  }
}

// Keeps the result short for a badly broken tree. The walk stops once this many are found, and
// report drops what a single step finds beyond it.
constexpr size_t MAX_VIOLATIONS = 100;

// A child as far as the placement rules look at it.
struct ChildSeen {
  // False until such a child is seen; the other two fields mean nothing before that.
  bool present = false;
  bool is_token = false;
  SyntaxKind kind = ROOT;
};

// An open node during the walk.
struct Frame {
  SyntaxNode node;
  // Null when the kind is unknown or is a token kind. The node is then not judged by placement,
  // and neither its trivia nor its child nodes are checked against it.
  const Placement* placement;
  uint32_t next_offset;        // where the next child must start
  ChildSeen first;             // the first child with text
  ChildSeen last;              // the last child with text
  ChildSeen last_significant;  // the last child with text that is not trivia
  // Tells cut_short which bracket, if any, opened the node and so which closer it waits for.
  ChildSeen first_significant;
  // Children with text that are not trivia; a DOC must have exactly two.
  uint32_t significant_children = 0;
  // Counts the NEWLINE tokens directly in this node, not those inside its child nodes.
  uint32_t newlines = 0;
  // Set by a `;` directly in this node, which a TOPLEVEL_SEMICOLON must have; one further down
  // does not count.
  bool has_semicolon = false;
};

// Good for one run only: the text cursor and the frames are not reset, and run moves the
// violations out.
class TreeChecker {
 public:
  explicit TreeChecker(std::string_view text) : text_(text) {}

  std::vector<TreeViolation> run(const SyntaxNode& root) {
    // Checked here because misplaced_start compares an element with its parent's expectation, and
    // the root has no parent.
    if (root.offset() != 0)
      report(TreeRule::ChildRange, form_of(root), root.range(), "the root starts at {}", root.offset());
    for (const auto& event : root.preorder_with_tokens()) {
      if (violations_.size() >= MAX_VIOLATIONS) break;
      // Tokens are handled once, on entering. Nodes need both events, since their last child and
      // their end are known only on leaving.
      if (event.item.is_token()) {
        if (event.kind == tree::WalkKind::Enter) visit_token(event.item.as_token());
      } else if (event.kind == tree::WalkKind::Enter) {
        enter_node(event.item.as_node());
      } else {
        leave_node();
      }
    }
    // Once coverage is lost, covered_ stays where the mismatch was, and the rest would be reported
    // a second time as a gap. At the limit the walk may have stopped early, so covered_ says
    // nothing about the end.
    if (!coverage_lost_ && covered_ < text_.size() && violations_.size() < MAX_VIOLATIONS)
      report(TreeRule::TextGap, form_of(root), {covered_, uint32_t(text_.size())},
             "the text goes on after the last token");
    return std::move(violations_);
  }

 private:
  template <class... Args>
  void report(TreeRule rule, std::string element, TextRange range, fmt::format_string<Args...> detail, Args&&... args) {
    // Tested here as well as in the walk, because one token or node can break several rules in one
    // step.
    if (violations_.size() < MAX_VIOLATIONS)
      violations_.push_back({rule, std::move(element), range, fmt::format(detail, std::forward<Args>(args)...)});
  }

  // Asked before kind() is used, so that the kind lookups and the table see only numbers from the
  // kind list.
  static bool known(uint16_t raw) { return raw < SYNTAX_KIND_COUNT; }

  // The debug form of a node or token, also for a kind beyond the kind list.
  template <class Element>
  static std::string form_of(const Element& element) {
    if (!known(element.raw_kind()))
      return fmt::format("kind {}@{}..{}", element.raw_kind(), element.range().start, element.range().end);
    return debug_form(element);
  }

  // Where an element should have started, when it does not start where its
  // parent expects the next child.
  std::optional<uint32_t> misplaced_start(TextRange range) {
    if (frames_.empty()) return std::nullopt;
    // Moves the expectation to this element's end even when it is misplaced, so one shift is
    // reported once and not again for the siblings after it. With 5 expected and a child at 7..9,
    // it returns 5 and the next child must start at 9.
    uint32_t expected = std::exchange(frames_.back().next_offset, range.end);
    if (range.start == expected) return std::nullopt;
    return expected;
  }

  // The order matters: misplaced_start and check_parent look at the parent's frame on top of the
  // stack, so the node's own frame is pushed last.
  void enter_node(const SyntaxNode& node) {
    if (std::optional<uint32_t> expected = misplaced_start(node.range()))
      report(TreeRule::ChildRange, form_of(node), node.range(), "starts at {}, not at {}", node.offset(), *expected);
    const Placement* placement = nullptr;
    if (!known(node.raw_kind())) {
      report(TreeRule::UnknownKind, form_of(node), node.range(), "raw kind {}", node.raw_kind());
    } else if (!is_node_kind(node.kind())) {
      report(TreeRule::TokenKindOnNode, form_of(node), node.range(), "{} is a token kind", kind_name(node.kind()));
    } else {
      // Points into the constant table, so it stays valid however the frames are moved.
      placement = &placement_of(node.kind());
      check_parent(node);
    }
    check_child_tags(node);
    // The first child must start where the node starts. A node without children keeps this value,
    // so leave_node reports it unless its range is empty.
    frames_.push_back({node, placement, node.offset(), {}, {}, {}, {}});
  }

  // Walks decide token or node, and the kind, from the tags beside the
  // child pointers: each must say what the child is.
  void check_child_tags(const SyntaxNode& node) {
    const tree::GreenNode& green = node.green();
    for (uint32_t i = 0; i < green.child_count(); ++i) {
      tree::GreenElementRef child = green.child(i);
      // Compares the copy of kind and token flag kept in the parent with the child's own header.
      if (green.child_kind(i) == child->kind && green.child_is_token(i) == child->is_token) continue;
      report(TreeRule::ChildTag, form_of(node), node.range(), "child {} is tagged raw kind {}{}", i,
             green.child_kind(i), green.child_is_token(i) ? " (a token)" : "");
      // One report per node is enough; further wrong tags in it are not listed.
      return;
    }
  }

  // ROOT only at the root, TOPLEVEL_SEMICOLON and DOC only where the top level and blocks put them.
  void check_parent(const SyntaxNode& node) {
    SyntaxKind kind = node.kind();
    bool at_root = frames_.empty();
    if (!at_root && !frames_.back().placement) return;  // below a node of a kind already reported
    // At the root, ROOT only fills the variable: the first branch below decides that case without
    // reading it.
    SyntaxKind parent = at_root ? ROOT : frames_.back().placement->kind;
    bool fits = true;
    // This branch is taken when at least one of the two holds, and the node fits only when both
    // do. A BLOCK without a parent fails, and so does a ROOT inside a BLOCK.
    if (at_root || kind == ROOT)
      fits = at_root == (kind == ROOT);
    else if (kind == TOPLEVEL_SEMICOLON)
      fits = parent == ROOT || parent == DOC;
    else if (kind == DOC)
      fits = parent == ROOT || parent == TOPLEVEL_SEMICOLON || parent == BLOCK;
    if (!fits)
      report(TreeRule::MisplacedNode, form_of(node), node.range(), "{} in {}", kind_name(kind),
             at_root ? "no parent" : kind_name(parent));
  }

  // Position, emptiness and coverage come before the kind, because they hold for a token of any
  // kind. Returning earlier for an unknown kind would leave the cursor behind and make the next
  // token look like a gap.
  void visit_token(const SyntaxToken& token) {
    TextRange range = token.range();
    if (std::optional<uint32_t> expected = misplaced_start(range))
      report(TreeRule::ChildRange, form_of(token), range, "starts at {}, not at {}", range.start, *expected);
    if (range.empty()) report(TreeRule::EmptyToken, form_of(token), range, "holds no text");
    check_coverage(token);
    if (!known(token.raw_kind())) {
      report(TreeRule::UnknownKind, form_of(token), range, "raw kind {}", token.raw_kind());
      return;
    }
    SyntaxKind kind = token.kind();
    if (is_node_kind(kind))
      report(TreeRule::NodeKindOnToken, form_of(token), range, "{} is a node kind", kind_name(kind));
    if (frames_.empty()) return;
    Frame& parent = frames_.back();
    // Must be read before note_child, which makes this token the parent's last child. Of several
    // trivia tokens in a row after a BLOCK, only the first is therefore reported for standing
    // there.
    bool after_block = parent.last.present && !parent.last.is_token && parent.last.kind == BLOCK;
    // Empty tokens are not noted, so first and last always mean children with text.
    if (!range.empty()) note_child(parent, {true, true, kind});
    parent.has_semicolon |= kind == SEMICOLON;
    parent.newlines += kind == NEWLINE;
    if (!is_trivia(kind) || !parent.placement) return;
    // Tested first, so that trivia the node may not hold at all is not also reported as standing
    // after a BLOCK.
    if (!(parent.placement->holds & trivia_bit(kind)))
      report(TreeRule::TriviaNotHeld, form_of(parent.node), parent.node.range(), "holds {}", form_of(token));
    else if (after_block)
      report(TreeRule::TriviaAfterBlock, form_of(parent.node), parent.node.range(), "holds {} after its BLOCK",
             form_of(token));
  }

  // Expects the children in text order. Trivia tokens change only first and last; a child node
  // counts as significant even when it holds nothing but trivia.
  static void note_child(Frame& frame, ChildSeen child) {
    if (!frame.first.present) frame.first = child;
    frame.last = child;
    if (child.is_token && is_trivia(child.kind)) return;
    if (!frame.first_significant.present) frame.first_significant = child;
    frame.last_significant = child;
    ++frame.significant_children;
  }

  void leave_node() {
    // Taken out before the pop, which destroys the element; the checks below still need it, and
    // the parent's frame must be on top for note_child.
    Frame frame = std::move(frames_.back());
    frames_.pop_back();
    const SyntaxNode& node = frame.node;
    // The end of the last child must be the end of the node. Gaps between the children were found
    // earlier, by misplaced_start.
    if (frame.next_offset != node.range().end)
      report(TreeRule::ChildRange, form_of(node), node.range(), "its children end at {}", frame.next_offset);
    if (frame.placement) check_placement(frame);
    // A node is noted when it is left, which is still before its next sibling is entered. An empty
    // BLOCK is not noted, so trivia may follow it. ERROR stands for a kind without a row, which
    // also keeps such a node from passing as the documented part of a DOC.
    if (!frames_.empty() && node.text_len() > 0)
      note_child(frames_.back(), {true, false, frame.placement ? frame.placement->kind : ERROR});
  }

  void check_placement(const Frame& frame) {
    const Placement& placement = *frame.placement;
    const SyntaxNode& node = frame.node;
    // Without text there is no first or last child to judge, so the remaining rules are skipped.
    if (node.text_len() == 0) {
      if (!placement.may_be_empty) report(TreeRule::EmptyNode, form_of(node), node.range(), "holds no text");
      return;
    }
    // A trivia kind the node never holds is reported once, as not held.
    if (is_trivia_child(frame.first) && (placement.holds & trivia_bit(frame.first.kind)) &&
        !(placement.leads & trivia_bit(frame.first.kind)))
      report(TreeRule::LeadingTrivia, form_of(node), node.range(), "starts with {}", kind_name(frame.first.kind));
    // `(a) ` with the space inside the PAREN_EXPR is reported, since the `)` is there and the row
    // allows no trivia at the end. `(a ` is not, because cut_short finds the closer missing.
    if (is_trivia_child(frame.last) && (placement.holds & trivia_bit(frame.last.kind)) &&
        !(placement.ends & trivia_bit(frame.last.kind)) && !cut_short(frame))
      report(TreeRule::TrailingTrivia, form_of(node), node.range(), "ends with {}", kind_name(frame.last.kind));
    // These two kinds have rules about their content that the table's columns cannot express.
    if (placement.kind == DOC) check_doc(frame);
    if (placement.kind == TOPLEVEL_SEMICOLON && !frame.has_semicolon)
      report(TreeRule::SemicolonLine, form_of(node), node.range(), "holds no `;`");
  }

  static bool is_trivia_child(const ChildSeen& child) {
    // Must hold before trivia_bit is asked about the child, as nodes and other tokens have no bit
    // in a TriviaSet.
    return child.present && child.is_token && is_trivia(child.kind);
  }

  // Whether the node stops before a part it lacks, so that the trivia it
  // stepped over towards that part are its own: `x = ` or `(a `.
  static bool cut_short(const Frame& frame) {
    const ChildSeen& before = frame.last_significant;
    // With nothing but trivia inside, the node lacks all its parts.
    if (!before.present) return true;
    // A last token that is no closer still waits for something: after `x = ` comes a value.
    if (before.is_token && !ends_construct(before.kind)) return true;
    // What must come last in the complete node: `end` where the row says so, else the partner of
    // the bracket it opens with. ROOT means that it needs no closer, so `a + b ` counts as
    // complete and its trailing space is reported.
    SyntaxKind closer = frame.placement->closed_by_end     ? END_KW
                        : frame.first_significant.is_token ? closer_of(frame.first_significant.kind)
                                                           : ROOT;
    // Only the matching closer completes the node: `(a] ` still counts as cut short.
    return closer != ROOT && !(before.is_token && before.kind == closer);
  }

  void check_doc(const Frame& frame) {
    // As the first and last children with text must be nodes and only two are significant,
    // whatever else is there is trivia between them. One NEWLINE may separate the string from what
    // it documents; a second fails. Line breaks within the string do not count, being no direct
    // children.
    bool shaped = frame.first.present && !frame.first.is_token && frame.first.kind == STRING_LITERAL &&
                  frame.last.present && !frame.last.is_token && frame.last.kind != ERROR &&
                  frame.significant_children == 2 && frame.newlines <= 1;
    if (!shaped)
      report(TreeRule::DocShape, form_of(frame.node), frame.node.range(),
             "holds {} children besides trivia and {} line breaks", frame.significant_children, frame.newlines);
  }

  // Follows the tokens along the text: each must be the text where the one
  // before it ended. A token found a little later leaves a gap; one found
  // within the token before it overlaps it; anything else is a mismatch,
  // after which the text is no longer followed.
  void check_coverage(const SyntaxToken& token) {
    if (coverage_lost_) return;
    std::string_view piece = token.text();
    // substr cannot throw here: covered_ only ever moves to the end of a piece that was found in
    // the text, so it never passes the text's length. An empty token matches anywhere and leaves
    // it in place.
    if (text_.substr(covered_).starts_with(piece)) {
      previous_start_ = covered_;
      covered_ += uint32_t(piece.size());
      return;
    }
    // The nearest later place. For the text "a b" with the tokens "a" and "b", covered_ is 1 and
    // later is 2, so 1..2 is reported as a gap and following goes on at 3.
    size_t later = text_.find(piece, covered_ + 1);
    size_t earlier = std::string_view::npos;
    // Steps back from covered_ to the start of the token before, so it finds the place nearest to
    // covered_.
    for (size_t at = covered_; at > previous_start_ && earlier == std::string_view::npos;)
      if (text_.compare(--at, piece.size(), piece) == 0) earlier = at;
    // With a match on both sides the nearer one wins, and a tie goes to the gap. At covered_ 10,
    // with matches at 12 and 7, the distances are 2 and 3, so it is a gap.
    bool gap = later != std::string_view::npos &&
               (earlier == std::string_view::npos || later - covered_ <= covered_ - earlier);
    if (gap) {
      report(TreeRule::TextGap, form_of(token), {covered_, uint32_t(later)}, "the bytes before it are in no token");
      previous_start_ = uint32_t(later);
    } else if (earlier != std::string_view::npos) {
      // For the text "abcd" with the tokens "ab" and "bcd", earlier is 1 and covered_ is 2: the
      // range 1..2 is in both tokens.
      report(TreeRule::TextOverlap, form_of(token), {uint32_t(earlier), covered_},
             "it repeats bytes of the token before it");
      previous_start_ = uint32_t(earlier);
    } else {
      // The piece has no place in the text to point at, so the report falls back on the range the
      // tree gives it.
      report(TreeRule::TextMismatch, form_of(token), token.range(), "the text there is not its text");
      coverage_lost_ = true;
      return;
    }
    // Goes on behind the place found, so one gap or overlap does not spoil the tokens after it.
    // After an overlap this may move covered_ back, when the piece ends inside the token before
    // it.
    covered_ = previous_start_ + uint32_t(piece.size());
  }

  // A view, not a copy: the text must live as long as the checker.
  std::string_view text_;
  // The open nodes from the root down to the current one, which is last.
  std::vector<Frame> frames_;
  // In the order found, so a node's placement faults, judged on leaving it, come after those of
  // the nodes inside it.
  std::vector<TreeViolation> violations_;
  uint32_t covered_ = 0;         // the text up to here is in tokens
  uint32_t previous_start_ = 0;  // where the last token found in the text starts
  bool coverage_lost_ = false;
};

}  // namespace

// Makes a new checker for each call, so no state passes from one tree to the next. An empty result
// means that no rule was found broken.
std::vector<TreeViolation> check_tree(const SyntaxNode& root, std::string_view text) {
  return TreeChecker(text).run(root);
}

std::string_view tree_rule_name(TreeRule rule) {
  // Has no default, so that compilers which warn about unhandled enumerators point out a rule
  // without a name. The return at the end is for values outside the list.
  switch (rule) {
    case TreeRule::TextGap: return "text gap";
    case TreeRule::TextOverlap: return "text overlap";
    case TreeRule::TextMismatch: return "text mismatch";
    case TreeRule::EmptyToken: return "empty token";
    case TreeRule::ChildRange: return "child range";
    case TreeRule::UnknownKind: return "unknown kind";
    case TreeRule::NodeKindOnToken: return "node kind on a token";
    case TreeRule::TokenKindOnNode: return "token kind on a node";
    case TreeRule::MisplacedNode: return "misplaced node";
    case TreeRule::EmptyNode: return "empty node";
    case TreeRule::TriviaNotHeld: return "trivia not held";
    case TreeRule::LeadingTrivia: return "leading trivia";
    case TreeRule::TrailingTrivia: return "trailing trivia";
    case TreeRule::TriviaAfterBlock: return "trivia after a block";
    case TreeRule::DocShape: return "docstring shape";
    case TreeRule::SemicolonLine: return "semicolon line";
    case TreeRule::ChildTag: return "child tag";
  }
  return "unknown rule";
}

std::string describe(const TreeViolation& violation) {
  // Gives, for example, "empty token: ", then the element's form, then ": holds no text". The
  // range is not printed separately.
  return fmt::format("{}: {}: {}", tree_rule_name(violation.rule), violation.element, violation.detail);
}

std::string describe(std::span<const TreeViolation> violations) {
  std::string out;
  // Ends every violation with a line break, the last one too; no violations give an empty string.
  for (const TreeViolation& violation : violations) out += describe(violation) + '\n';
  return out;
}

}  // namespace quelm::syntax
