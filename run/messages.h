#pragma once
// The tools' own words in the user's language: the help, the refusals, the
// check's findings and summary, the notes that name a file. The English is
// written in the sources; the Japanese comes from po/ja.po, built into the
// programs (catalog.h). The texts the tools have always printed (the banners,
// the question, the progress lines, "write error", "all data initialized.",
// the failure line) are no messages: they never pass through here, so they are
// the same bytes in every language.
//
// A translation is handed out in the console's encoding, code page 932, as
// every other text of the tools is: a stream never mixes two encodings, and the
// host converts it with the rest for a UTF-8 terminal.
//
// xgettext finds the messages by these names: tr("..."), trPlural("...",
// "...", n), trContext("context", "...") and N_("...") or NC_("context",
// "...") for a text that is looked up later. A message with
// places is a pattern for fillPattern (text_pattern.h), %1 to %9, which a
// translation may put in another order; msgfmt holds each translation to the
// places of its English (gettext calls them Qt's format).

#include <cstdint>
#include <string>
#include <string_view>

#include "host/user_language.h"

// Marks a message that is looked up elsewhere (in a table, say).
#define N_(text) text
// The same, for a message looked up with trContext under `context`.
#define NC_(context, text) text

namespace datacore {

// The language the messages are looked up in; startRun sets the host's.
void setMessageLanguage(Language language);
Language messageLanguage();

// The message in the run's language: `english` itself, or its translation.
// An English text that has no translation, or one that code page 932 cannot
// hold, stays English. The text lives as long as the process.
std::string_view tr(std::string_view english);

// A name the user typed (a file's path) as the console shows it, in code page
// 932: a POSIX terminal types UTF-8, so there the UTF-8 characters of a name
// that is UTF-8 become code page 932, a character the code page lacks shown as
// its bytes in \xNN, so that a stream never mixes two encodings. A name that is
// no UTF-8, and every name on Windows, whose arguments come in its own code
// page, stays as it is.
std::string consoleName(std::string_view typed);

// The message in the run's language where one English word means two things
// ("group", a field and a record): `context` tells them apart, as gettext's
// msgctxt does, so that each has its own translation.
std::string_view trContext(std::string_view context, std::string_view english);

// The form for `count`: in English the singular for 1, else the plural.
std::string_view trPlural(std::string_view singular, std::string_view plural, std::uint64_t count);

}  // namespace datacore
