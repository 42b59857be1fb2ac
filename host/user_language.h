#pragma once
// The language in which the tools say what they say of their own: the help,
// refusals, the check's findings and summary. English is what the sources are
// written in, and every other language falls back to it.

#include <cstdint>

namespace datacore {

enum class Language { english, japanese };

// The language of a POSIX environment, by gettext's rules: the locale that
// messages follow is the first set of LC_ALL, LC_MESSAGES and LANG; under C or
// POSIX (or none) the tools speak English, else LANGUAGE, a list such as
// "ja:en", may name the languages in the order wanted before the locale's own.
// English in that list counts as a language the tools have. Each argument is
// the variable's value, or nullptr when it is not set.
Language languageFromEnvironment(const char* language, const char* lcAll, const char* lcMessages,
                                 const char* lang);

// The language of a Windows display language (a LANGID, whose low ten bits are
// the primary language: 0x11 Japanese).
Language languageFromUiLanguage(std::uint16_t languageId);

}  // namespace datacore
