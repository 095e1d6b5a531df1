#include "syntax/docstring/spanned_text.hpp"

namespace quelm::syntax::docstring {

void halve_raw_backslashes(const SpannedText& in, SpannedText& out) {
  size_t n = in.size();
  size_t i = 0;
  while (i < n) {
    if (in.bytes[i] != '\\') {
      out.push(in.bytes[i], in.spans[i]);
      ++i;
      continue;
    }
    size_t run_end = i;
    while (run_end < n && in.bytes[run_end] == '\\') ++run_end;
    if (run_end < n && in.bytes[run_end] != '"') {
      // Backslashes before anything but a quote stand for themselves: raw"\\d" is \\d.
      out.append(in, i, run_end);
      i = run_end;
      continue;
    }
    // Each pair stands for one backslash, spanning both.
    size_t count = run_end - i;
    for (size_t pair = i; pair + 1 < run_end; pair += 2) out.push('\\', joined(in.spans[pair], in.spans[pair + 1]));
    i = run_end;
    if (count % 2 == 0) continue;
    // The odd backslash escapes the quote; at the end of the text there is
    // no quote, and the one written stands on the backslash alone.
    if (run_end < n) {
      out.push('"', joined(in.spans[run_end - 1], in.spans[run_end]));
      ++i;
    } else {
      out.push('"', in.spans[run_end - 1]);
    }
  }
}

}  // namespace quelm::syntax::docstring
