#pragma once
// datainit --language-server: the check live in an editor, over the language
// server protocol (JSON-RPC on standard input and output).
//
// The server is a thin loop: each message becomes a call of the same check the
// command line runs, on the bytes a build would read, and each finding comes
// back at the place the editor counts. The bytes are the file's own while the
// editor's text is the saved file (on open and on save, when the file can be
// read), and the editor's text encoded in code page 932 once it is changed.
//
// Findings are told once the input that came has been read: of several changes
// that arrive together only the last text is checked, so a burst of typing
// costs one check, not one a keystroke.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace datainit::server {

// The bytes of a saved file, by its path, or nothing when it cannot be read.
using SavedFileReader = std::function<std::optional<std::string>(std::string_view path)>;

class LanguageServer {
 public:
  explicit LanguageServer(SavedFileReader readSaved);
  ~LanguageServer();
  LanguageServer(const LanguageServer&) = delete;
  LanguageServer& operator=(const LanguageServer&) = delete;

  // One message's body, or nothing for bytes that framed no message.
  using Incoming = std::optional<std::string>;
  // Takes the messages that came together, in order, and answers them. A
  // request that a later message of the same batch cancels is answered as
  // cancelled; the rest are answered as they come, so a cancel of any other
  // request finds it answered already.
  void receive(const std::vector<Incoming>& messages);

  // Checks the documents changed since they were last checked and tells
  // their findings.
  void checkChanged();

  // The framed bytes of the messages to send since the last call.
  std::string takeOutput();

  // Whether the client said exit, and the exit code: 0 after shutdown, else 1.
  bool ended() const;
  int exitCode() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Where the server reads its messages and writes its answers.
class ByteChannel {
 public:
  // Up to `size` bytes as they come, blocking for at least one; 0 at the end.
  virtual std::size_t read(char* bytes, std::size_t size) = 0;
  // False when the bytes could not all be written.
  virtual bool write(std::string_view bytes) = 0;
  // Whether bytes wait to be read, without waiting for them (false when the
  // channel cannot tell).
  virtual bool pending() { return false; }

 protected:
  ~ByteChannel() = default;
};

// Serves on `channel` until the client says exit (the exit code) or the input
// ends (1), or an answer cannot be written (1).
int serveLanguage(ByteChannel& channel, const SavedFileReader& readSaved);

// Serves on the process's standard input and output, as raw bytes: nothing
// of the console's text conversion touches them, and nothing else writes to
// standard output. Returns the exit code; a keyboard interrupt ends the
// process with 1.
int runLanguageServer();

}  // namespace datainit::server
