#pragma once
// Text made of styled runs, for help, usage and error output. It renders with
// ANSI colours or as plain text, so one rendering serves terminals and pipes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quelm::cli::args {

// The roles that the argument parser colours.
enum class Style : uint8_t {
  Plain,
  Header,       // section headings: green, bold
  Usage,        // the usage heading: green, bold
  Literal,      // option and subcommand names: cyan, bold
  Placeholder,  // value placeholders: cyan
  Error,        // the error label: red, bold
  Valid,        // suggested values and arguments: green
  Invalid,      // the offending value or argument: yellow
};

class StyledText {
 public:
  StyledText() = default;
  explicit StyledText(std::string_view text, Style style = Style::Plain) { add(text, style); }

  StyledText& add(std::string_view text, Style style = Style::Plain);
  StyledText& add(const StyledText& other);

  // The text with ANSI escapes around styled runs, or without any.
  std::string render(bool color) const;
  std::string plain() const { return render(false); }

  bool empty() const { return runs_.empty(); }
  // Width in characters of the plain text, for alignment.
  size_t width() const;
  // Drops trailing blanks and line breaks.
  void trim_end();

 private:
  struct Run {
    Style style;
    std::string text;
  };
  std::vector<Run> runs_;
};

}  // namespace quelm::cli::args
