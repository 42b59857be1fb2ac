// The language server's standard input and output: the system host's own
// handles, read and written as raw bytes, past the console's text conversion.
#include <cstdint>
#include <optional>
#include <string>

#include "datainit/server/language_server.h"
#include "host/host.h"
#include "host/text_encoding.h"

#ifndef _WIN32
#include <poll.h>
#endif

namespace datainit::server {

namespace {

class StandardStreams final : public ByteChannel {
 public:
  explicit StandardStreams(datacore::Host& host) : host_(host) {}

  std::size_t read(char* bytes, std::size_t size) override {
    const datacore::Transfer moved =
        host_.read(host_.standardInput(), reinterpret_cast<std::uint8_t*>(bytes), size);
    return moved.code == datacore::io::ok ? moved.count : 0;
  }
  bool write(std::string_view bytes) override {
    if (bytes.empty()) return true;
    const datacore::Transfer moved = host_.write(
        host_.standardOutput(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    return moved.code == datacore::io::ok && moved.count == bytes.size();
  }
  bool pending() override {
#ifdef _WIN32
    return false;
#else
    pollfd input{0, POLLIN, 0};
    return ::poll(&input, 1, 0) == 1 && (input.revents & POLLIN) != 0;
#endif
  }

 private:
  datacore::Host& host_;
};

// A file a client names is read whole, up to the most a message may carry.
constexpr std::size_t largestFile = 64u << 20;

std::optional<std::string> readSavedFile(std::string_view path) {
  datacore::Host& host = datacore::systemHost();
#ifdef _WIN32
  // A URI's path is UTF-8; the host opens names in the code page the tools speak.
  const std::optional<std::string> name = datacore::cp932FromUtf8(path);
  if (!name) return std::nullopt;
  path = *name;
#endif
  datacore::FileHandle file;
  if (host.openForReading(path, file) != datacore::io::ok) return std::nullopt;
  std::string bytes;
  std::string block(64 * 1024, '\0');
  for (;;) {
    const datacore::Transfer moved =
        host.read(file, reinterpret_cast<std::uint8_t*>(block.data()), block.size());
    if (moved.code != datacore::io::ok || bytes.size() + moved.count > largestFile) {
      host.close(file);
      return std::nullopt;
    }
    bytes.append(block, 0, moved.count);
    if (moved.count < block.size()) break;
  }
  host.close(file);
  return bytes;
}

}  // namespace

int runLanguageServer() {
  datacore::Host& host = datacore::systemHost();
  // The protocol's UTF-8 goes out as it is, on a terminal too.
  host.chooseConsoleText(datacore::ConsoleText::ownUtf8);
  // A keyboard interrupt ends the server as an exit without shutdown does: no
  // run's console is there to hand over.
  host.watchInterrupt([] { datacore::systemHost().exitProcess(1); });
  StandardStreams streams(datacore::systemHost());
  return serveLanguage(streams, readSavedFile);
}

}  // namespace datainit::server
