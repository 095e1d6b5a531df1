/*
 * Translates a glob pattern into a linear program in one pass from left to right. Each step looks
 * at the character at the current offset, emits instructions and moves the offset past what it
 * read. Branch targets not known yet are kept on a stack of open groups and patched at the next
 * comma or closing brace. A flag carried between steps tells whether a path component starts here,
 * which decides if "**" may cross slashes. Once the pattern ends, the program gets its final Match
 * and is sorted into a shape.
 */
#include "glob/compile.hpp"

#include "glob/char_class.hpp"

namespace quelm::glob {
namespace {

// An open "{...}" group: the Split that offers the current alternative, and
// the Jumps that leave the finished alternatives, patched at the "}".
struct OpenGroup {
  // Index of the Split whose second target is still unset; a comma or the closing brace sets it.
  uint32_t pending_split;
  std::vector<uint32_t> exits;
  bool at_component_start;  // where each alternative begins
};

class Compiler {
 public:
  Compiler(std::string_view pattern, PatternSyntax syntax) : pattern_(pattern), syntax_(syntax) {}

  // Good for one call, since the finished program is moved out. Match has to be emitted before the
  // shape is settled, because shape_of leaves out the last instruction.
  Result<Program> compile() {
    while (offset_ < pattern_.size()) {
      auto step = compile_next();
      if (!step) return std::unexpected(std::move(step.error()));
    }
    if (!groups_.empty()) return failure("unclosed alternate group; missing '}'");
    emit({Op::Match});
    settle_shape();
    return std::move(program_);
  }

 private:
  Result<void> compile_next() {
    char c = pattern_[offset_];
    // The flag is cleared before the switch, so a step that leaves a component start behind it has
    // to set it again.
    bool was_component_start = at_component_start_;
    at_component_start_ = false;
    switch (c) {
      case '*': compile_stars(was_component_start); return {};
      case '\\':
        if (offset_ + 1 >= pattern_.size()) return failure("dangling '\\'");
        ++offset_;
        compile_literal();
        return {};
      case '?':
        emit({Op::AnyButSlash});
        ++offset_;
        return {};
      case '[': {
        auto end = read_char_class(pattern_, offset_, syntax_, program_);
        if (!end) return std::unexpected(std::move(end.error()));
        // A successful read appends its class last, so that is the index to refer to.
        emit({Op::Class, static_cast<uint32_t>(program_.classes.size() - 1)});
        offset_ = *end;
        return {};
      }
      default: break;
    }
    // In gitignore syntax braces and commas fall through to literals, as does a comma outside a
    // group in glob syntax.
    if (syntax_ == PatternSyntax::Glob) {
      if (c == '{') {
        open_group(was_component_start);
        return {};
      }
      if (c == ',' && !groups_.empty()) {
        next_alternative();
        return {};
      }
      if (c == '}') {
        if (groups_.empty()) return failure("unopened alternate group; missing '{'");
        close_group();
        return {};
      }
    }
    compile_literal();
    at_component_start_ = c == '/';
    return {};
  }

  void compile_literal() {
    UnitRead read = read_unit(pattern_, offset_);
    emit({Op::Literal, read.unit});
    offset_ += read.length;
  }

  // "*" or a run of stars. "**" is recursive only as a whole component:
  // "**/x", "a/**/x" and "a/**"; "a**b" is a plain "*".
  void compile_stars(bool at_component_start) {
    size_t end = pattern_.find_first_not_of('*', offset_);
    if (end == std::string_view::npos) end = pattern_.size();
    bool doubled = end - offset_ >= 2;
    bool at_component_end =
        end == pattern_.size() || pattern_[end] == '/' ||
        (syntax_ == PatternSyntax::Glob && !groups_.empty() && (pattern_[end] == ',' || pattern_[end] == '}'));
    offset_ = end;
    if (!(doubled && at_component_start && at_component_end)) {
      emit({Op::StarButSlash});
      return;
    }
    if (offset_ < pattern_.size() && pattern_[offset_] == '/') {
      // "**/": any number of whole folders, none included: (.*/)?
      uint32_t split = emit({Op::Split});
      emit({Op::StarAny});
      emit({Op::Literal, SLASH});
      patch_split(split, split + 1, next_pc());
      ++offset_;
      at_component_start_ = true;
      return;
    }
    emit({Op::StarAny});
  }

  // "{a,b}" becomes 0 Split(1, 3), 1 Literal "a", 2 Jump 5, 3 Split(4, 4), 4 Literal "b", and 5 is
  // whatever follows the group.
  void open_group(bool at_component_start) {
    uint32_t split = emit({Op::Split});
    program_.code[split].value = next_pc();
    groups_.push_back({split, {}, at_component_start});
    ++offset_;
    at_component_start_ = at_component_start;
  }

  // The Jump comes before the new Split, so a finished alternative leaves the group instead of
  // running into the next one. Only the innermost group is touched, which is what makes nesting
  // work.
  void next_alternative() {
    OpenGroup& group = groups_.back();
    group.exits.push_back(emit({Op::Jump}));
    uint32_t split = emit({Op::Split});
    program_.code[group.pending_split].alternative = split;
    program_.code[split].value = next_pc();
    group.pending_split = split;
    ++offset_;
    at_component_start_ = group.at_component_start;
  }

  void close_group() {
    OpenGroup& group = groups_.back();
    // The last alternative has nothing after it to offer.
    Instruction& last = program_.code[group.pending_split];
    // Both branches now lead to the last alternative, so the Split has no unset target.
    last.alternative = last.value;
    // The exits land on the next instruction to be emitted. There will be one even when the group
    // ends the pattern, because compile() adds Match.
    for (uint32_t exit : group.exits) program_.code[exit].value = next_pc();
    groups_.pop_back();
    ++offset_;
  }

  // Returns an index because appending may move the code, which would leave a reference to an
  // instruction dangling.
  uint32_t emit(Instruction instruction) {
    program_.code.push_back(instruction);
    return static_cast<uint32_t>(program_.code.size() - 1);
  }

  uint32_t next_pc() const { return static_cast<uint32_t>(program_.code.size()); }

  void patch_split(uint32_t split, uint32_t first, uint32_t second) {
    program_.code[split].value = first;
    program_.code[split].alternative = second;
  }

  // True for an empty range, which gives an empty pattern the Literal shape with empty text.
  static bool all_literals(const std::vector<Instruction>& code, size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i)
      if (code[i].op != Op::Literal) return false;
    return true;
  }

  // Needs a program that ends in Match. "**" is Everything, "abc" Literal, "*.rs" Suffix and
  // "src*" Prefix. A lone "*" stays General because Suffix and Prefix ask for at least one literal
  // beside the star.
  static Shape shape_of(const std::vector<Instruction>& code) {
    size_t end = code.size() - 1;  // without the Match
    if (end == 1 && code[0].op == Op::StarAny) return Shape::Everything;
    if (all_literals(code, 0, end)) return Shape::Literal;
    if (end >= 2 && code[0].op == Op::StarButSlash && all_literals(code, 1, end)) return Shape::Suffix;
    if (end >= 2 && code[end - 1].op == Op::StarButSlash && all_literals(code, 0, end - 1)) return Shape::Prefix;
    return Shape::General;
  }

  // Records the shape and, for the shapes with fixed text, that text. An
  // invalid byte in it keeps the program General: byte comparison would no
  // longer equal unit comparison.
  void settle_shape() {
    program_.shape = shape_of(program_.code);
    if (program_.shape == Shape::General || program_.shape == Shape::Everything) return;
    std::string text;
    for (const Instruction& instruction : program_.code) {
      // Skips the star and the Match, so "*.rs" stores ".rs".
      if (instruction.op != Op::Literal) continue;
      if (instruction.value >= INVALID_BYTE_UNIT) {
        program_.shape = Shape::General;
        return;
      }
      utf8::append(text, instruction.value);
    }
    program_.literal = std::move(text);
  }

  std::string_view pattern_;
  PatternSyntax syntax_;
  size_t offset_ = 0;
  bool at_component_start_ = true;
  std::vector<OpenGroup> groups_;
  Program program_;
};

}  // namespace

Result<Program> compile_pattern(std::string_view pattern, PatternSyntax syntax) {
  return Compiler(pattern, syntax).compile();
}

}  // namespace quelm::glob
