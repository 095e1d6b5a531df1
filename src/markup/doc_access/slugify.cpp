// Anchor slugs of heading texts.

#include <utf8proc.h>

#include "common/unicode_text.hpp"
#include "common/utf8.hpp"
#include "markup/doc_accessors.hpp"

namespace quelm::syntax {

namespace {

// Letters and numbers by their general category. Marks that Unicode counts
// as alphabetic (the vowel signs of Indic scripts) are taken as the marks
// that combine with class 0 and the spacing marks, so "हिन्दी" keeps its vowel
// signs and loses only its virama; utf8proc has no Alphabetic property.
bool is_alphanumeric(char32_t c) {
  const utf8proc_property_t* property = utf8proc_get_property(static_cast<utf8proc_int32_t>(c));
  switch (property->category) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NO:
    case UTF8PROC_CATEGORY_MC: return true;
    case UTF8PROC_CATEGORY_MN: return property->combining_class == 0 && !(c >= 0xFE00 && c <= 0xFE0F);
    default: return false;
  }
}

class SlugWriter {
 public:
  void add(char32_t c) {
    if (c < 0x80 ? is_ascii_kept(static_cast<char>(c)) : is_alphanumeric(c)) {
      if (separator_pending_ && !slug_.empty() && slug_.back() != '-') slug_ += '-';
      separator_pending_ = false;
      utf8::append(slug_, c);
    } else if (unicode::is_white_space(c)) {
      separator_pending_ = true;
    }
  }

  std::string finish() {
    while (!slug_.empty() && slug_.back() == '-') slug_.pop_back();
    return std::move(slug_);
  }

 private:
  static bool is_ascii_kept(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_'; }

  std::string slug_;
  bool separator_pending_ = false;
};

}  // namespace

std::string slugify(std::string_view text) {
  SlugWriter writer;
  for (size_t i = 0; i < text.size();) {
    utf8::Decoded decoded = utf8::decode(text, i);
    i += decoded.length == 0 ? 1 : decoded.length;
    if (decoded.length == 0) continue;
    char32_t c = decoded.code_point;
    // The one character whose lowercase is two: U+0130 gives "i" and U+0307.
    if (c == 0x130) {
      writer.add('i');
      writer.add(0x307);
      continue;
    }
    writer.add(c < 0x80 ? (c >= 'A' && c <= 'Z' ? c + 32 : c) : utf8proc_tolower(static_cast<utf8proc_int32_t>(c)));
  }
  return writer.finish();
}

}  // namespace quelm::syntax
