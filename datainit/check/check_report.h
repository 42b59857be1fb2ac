#pragma once
// Where the check's findings go, in the form the command line chose: the
// compilers' lines (gcc), one JSON document, or a SARIF 2.1.0 log. Each finding
// is written as it comes and nothing of it is kept, so that the memory of a
// check does not grow with its findings; a document's head is written before
// the first finding and its tail, with the summary, after the last.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datainit/check/check_command.h"
#include "datainit/check/findings.h"
#include "datainit/check/sources.h"
#include "host/cp932_to_utf8.h"
#include "run/command_line.h"
#include "run/location.h"
#include "run/messages.h"

namespace datainit {

// The texts of the check's own lines, each in one place and given to tr where
// it is written (the summaries, with their two forms, stand at trPlural).
// TRANSLATORS: a file's count in the summary, "map.dtf 3": %1 is the file, %2 its count of findings.
inline constexpr std::string_view checkFileCountPattern = N_("%1 %2");
// TRANSLATORS: between the files of a list, "map.dtf, group.dtf and card.dtf".
inline constexpr std::string_view listSeparator = N_(", ");
// TRANSLATORS: before the last file of a list, "map.dtf, group.dtf and card.dtf".
inline constexpr std::string_view listLastSeparator = N_(" and ");

// One source the check reads: which it is, the name it goes by (as given, or
// "map.dtf" for the current folder's) and its place among those checked.
struct CheckedFile {
  Source source;
  std::string name;
  std::size_t index = 0;
};

class CheckReport {
 public:
  virtual ~CheckReport() = default;

  // Before the first file. A document's head is written with the first finding
  // or the tail, so that a file that cannot be opened leaves no document begun.
  void begin(const std::vector<CheckedFile>& files);
  // A finding of that file, whose text reads as `encoding`; a failing write
  // stops the run at `where`.
  void finding(const CheckedFile& file, Encoding encoding, const Finding& finding, datacore::Location where);
  // Whether the report names the record a build stores for a finding's line
  // (the JSON document does), which the finding then carries.
  virtual bool wantsStored() const { return false; }
  // After the last file: the summary line, or a document's tail. Returns the
  // exit code: 1 with an error (or a warning, failing on warnings), else 0.
  int end(const std::vector<CheckedFile>& files, datacore::Location where);

  bool clean() const { return total_ == 0; }
  bool headWritten() const { return headWritten_; }
  const std::vector<CheckedFile>& files() const { return files_; }
  void failOn(FailOn least) { failOn_ = least; }
  // The files were mended before they were checked (--fix): the summary tells
  // the findings that remain.
  void tellAfterFixes() { afterFixes_ = true; }

 protected:
  virtual void writeHead(datacore::Location) {}
  virtual void write(const CheckedFile& file, Encoding encoding, const Finding& finding,
                     datacore::Location where) = 0;
  virtual void writeTail(const std::vector<CheckedFile>& files, datacore::Location where) = 0;

  // A few numbers, however many findings.
  std::vector<std::size_t> counts_;  // by file
  std::size_t total_ = 0, errors_ = 0, warnings_ = 0;
  bool afterFixes_ = false;

 private:
  bool headWritten_ = false;
  FailOn failOn_ = FailOn::error;
  std::vector<CheckedFile> files_;
};

// The report for the request's format.
std::unique_ptr<CheckReport> makeCheckReport(const CheckRequest& request);

// For the documents: UTF-8 text from the tools' code page 932 bytes, a byte
// that decodes to no character shown as \xNN.
class Utf8Text {
 public:
  std::string operator()(std::string_view cp932);
  // A name as the system gave it: kept when it is UTF-8 already (a POSIX
  // file name), else decoded from code page 932.
  std::string name(std::string_view bytes);

 private:
  datacore::Cp932ToUtf8 converter_;
};

// A GitHub Actions workflow command's message, and the value of one of its
// properties: '%', CR and LF as %25, %0D and %0A, in a property ':' and ','
// too, as the runner reads them back.
std::string githubData(std::string_view utf8);
std::string githubProperty(std::string_view utf8);

// A JSON string literal of UTF-8 text, quotes included.
std::string jsonString(std::string_view utf8);

// A file name as a URI reference: relative to the folder the check ran in
// (map.dtf, sub/card.dtf), or a file URI for an absolute path; '\' read as
// '/' on Windows, and bytes outside the unreserved ones percent-encoded, every
// byte as it is (a name that is no UTF-8 included).
std::string fileUri(std::string_view utf8Name, datacore::HostSystem system = datacore::buildSystem);

}  // namespace datainit
