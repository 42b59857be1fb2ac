#pragma once
// FaultHost: wraps any host and makes a chosen operation fail, so that every
// failure path can be run without a broken disk. A fault names the kind of
// operation, optionally the file, and which matching call fails (1 = the first);
// it fails once or from then on, with a number or as a short transfer. A read or
// write is either kind of transfer: sequential, or at a position of a record file.
// It can also raise the keyboard interrupt at the nth call of any kind, as a
// Ctrl-C would that came just before that call.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "testing/host_wrapper.h"

namespace datacore::testing {

struct Fault {
  HostCall operation;
  std::string name;  // "" for any file; "<stdout>" and "<stdin>" name the console
  int nth = 1;       // the matching call that fails first
  IoCode code = io::generalFailure;
  bool persistent = false;     // keep failing after the first
  bool shortTransfer = false;  // a read or write moves half the bytes, code 0
};

// One call that reached the host: its kind and the file it was made on.
struct CallSeen {
  HostCall operation;
  std::string name;
};

class FaultHost : public HostWrapper {
 public:
  explicit FaultHost(Host& inner) : HostWrapper(inner) {}

  void arm(Fault fault) { faults_.push_back({std::move(fault), 0}); }
  // The nth file or console call (1 = the first) meets a keyboard interrupt
  // before it is made: the run's interrupt handler is called in its place.
  void interruptAt(std::size_t nthCall) { interruptAt_ = nthCall; }
  // How many times an armed fault fired.
  int fired() const { return fired_; }
  // Every file and console call made so far, in order, faulted or not.
  const std::vector<CallSeen>& calls() const { return calls_; }

  IoCode openForReading(std::string_view name, FileHandle& file) override;
  IoCode openForReadingAndWriting(std::string_view name, FileHandle& file) override;
  IoCode createOrEmpty(std::string_view name, FileHandle& file) override;
  // A new file beside is a create (named by the file it stands beside); a
  // replace and a remove are HostCall::replace, named by the file replaced or taken out.
  IoCode createBeside(std::string_view name, std::string& created, FileHandle& file) override;
  IoCode replace(std::string_view from, std::string_view to) override;
  IoCode remove(std::string_view name) override;
  Transfer read(FileHandle file, std::uint8_t* bytes, std::size_t size) override;
  Transfer write(FileHandle file, const std::uint8_t* bytes, std::size_t size) override;
  Transfer readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) override;
  Transfer writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                   std::size_t size) override;
  IoCode close(FileHandle file) override;
  void watchInterrupt(InterruptHandler handler) override;

 private:
  struct Armed {
    Fault fault;
    int seen;
  };
  // The fault that fires for this call, if any.
  const Fault* strike(HostCall operation, const std::string& name);
  template <typename Pass>
  Transfer transfer(HostCall operation, FileHandle file, std::size_t size, Pass pass);

  std::vector<Armed> faults_;
  std::vector<CallSeen> calls_;
  int fired_ = 0;
  std::size_t interruptAt_ = 0;  // 0: never
  InterruptHandler interrupt_ = nullptr;
};

}  // namespace datacore::testing
