#include "host/user_language.h"

#include <optional>
#include <string_view>

namespace datacore {
namespace {

// The language of one locale or LANGUAGE entry ("ja_JP.UTF-8", "ja", "en_GB"),
// if the tools have it.
std::optional<Language> languageOf(std::string_view name) {
  const std::string_view code = name.substr(0, name.find_first_of("_.@"));
  if (code == "ja") return Language::japanese;
  if (code == "en") return Language::english;
  return std::nullopt;
}

bool isSet(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

Language languageFromEnvironment(const char* language, const char* lcAll, const char* lcMessages,
                                 const char* lang) {
  const char* locale = isSet(lcAll) ? lcAll : isSet(lcMessages) ? lcMessages : isSet(lang) ? lang : nullptr;
  if (locale == nullptr) return Language::english;
  const std::string_view name = locale;
  // gettext passes over LANGUAGE in the C locale, whose messages are the sources'.
  if (name == "C" || name == "POSIX" || name.starts_with("C.")) return Language::english;
  if (isSet(language)) {
    for (std::string_view rest = language; !rest.empty();) {
      const std::size_t end = rest.find(':');
      if (const auto wanted = languageOf(rest.substr(0, end))) return *wanted;
      rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
  }
  return languageOf(name).value_or(Language::english);
}

Language languageFromUiLanguage(std::uint16_t languageId) {
  return (languageId & 0x3FF) == 0x11 ? Language::japanese : Language::english;
}

}  // namespace datacore
