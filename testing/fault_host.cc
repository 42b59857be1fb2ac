/*
 * Records each file or console call before passing it to the wrapped host, and lets an armed fault
 * answer in its place. The file operations go through strike, directly or by way of transfer,
 * which keeps the call log, the interrupt position and the faults' own counts in step. A struck
 * open, create, replace or remove never reaches the wrapped host; a struck close still does, and
 * so does a short transfer.
 */
#include "testing/fault_host.h"

namespace datacore::testing {

void FaultHost::watchInterrupt(InterruptHandler handler) {
  // Kept here as well as passed on, so that strike can call it; while it is null, interruptAt has
  // no effect.
  interrupt_ = handler;
  HostWrapper::watchInterrupt(handler);
}

const Fault* FaultHost::strike(HostCall operation, const std::string& name) {
  calls_.push_back({operation, name});
  // The handler ends the run; the call is never made.
  if (calls_.size() == interruptAt_ && interrupt_ != nullptr) interrupt_();
  for (Armed& armed : faults_) {
    if (armed.fault.operation != operation) continue;
    if (!armed.fault.name.empty() && armed.fault.name != name) continue;
    ++armed.seen;
    // With nth 2, the first match only counts and the second fires; a persistent fault fires on
    // the third and later ones too.
    if (armed.seen == armed.fault.nth || (armed.fault.persistent && armed.seen > armed.fault.nth)) {
      ++fired_;
      // Returning here leaves faults armed later uncounted for this call, so two for the same
      // target, both with nth 1, fire on successive calls.
      return &armed.fault;
    }
  }
  return nullptr;
}

IoCode FaultHost::openForReading(std::string_view name, FileHandle& file) {
  if (const Fault* fault = strike(HostCall::openExisting, std::string(name))) return fault->code;
  return HostWrapper::openForReading(name, file);
}

IoCode FaultHost::openForReadingAndWriting(std::string_view name, FileHandle& file) {
  if (const Fault* fault = strike(HostCall::openExisting, std::string(name))) return fault->code;
  return HostWrapper::openForReadingAndWriting(name, file);
}

IoCode FaultHost::createOrEmpty(std::string_view name, FileHandle& file) {
  if (const Fault* fault = strike(HostCall::create, std::string(name))) return fault->code;
  return HostWrapper::createOrEmpty(name, file);
}

IoCode FaultHost::createBeside(std::string_view name, std::string& created, FileHandle& file) {
  if (const Fault* fault = strike(HostCall::create, std::string(name))) return fault->code;
  return HostWrapper::createBeside(name, created, file);
}

IoCode FaultHost::replace(std::string_view from, std::string_view to) {
  // Matched by the target's name; the name in `from` plays no part.
  if (const Fault* fault = strike(HostCall::replace, std::string(to))) return fault->code;
  return HostWrapper::replace(from, to);
}

IoCode FaultHost::remove(std::string_view name) {
  if (const Fault* fault = strike(HostCall::replace, std::string(name))) return fault->code;
  return HostWrapper::remove(name);
}

// The transfer `pass` makes of `size` bytes, unless a fault strikes it.
template <typename Pass>
Transfer FaultHost::transfer(HostCall operation, FileHandle file, std::size_t size, Pass pass) {
  const Fault* fault = strike(operation, nameOf(file));
  if (fault == nullptr) return pass(size);
  if (!fault->shortTransfer) return {fault->code, 0};
  // Half is rounded down, so 5 bytes become 2 and 1 becomes 0; the code returned is the wrapped
  // host's, not the fault's.
  return pass(size / 2);
}

Transfer FaultHost::read(FileHandle file, std::uint8_t* bytes, std::size_t size) {
  return transfer(HostCall::read, file, size,
                  [&](std::size_t n) { return HostWrapper::read(file, bytes, n); });
}

Transfer FaultHost::write(FileHandle file, const std::uint8_t* bytes, std::size_t size) {
  return transfer(HostCall::write, file, size,
                  [&](std::size_t n) { return HostWrapper::write(file, bytes, n); });
}

Transfer FaultHost::readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) {
  return transfer(HostCall::read, file, size,
                  [&](std::size_t n) { return HostWrapper::readAt(file, position, bytes, n); });
}

Transfer FaultHost::writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                            std::size_t size) {
  return transfer(HostCall::write, file, size,
                  [&](std::size_t n) { return HostWrapper::writeAt(file, position, bytes, n); });
}

IoCode FaultHost::close(FileHandle file) {
  // The name is looked up before the handle is closed.
  const Fault* fault = strike(HostCall::close, nameOf(file));
  // A close releases the file even when it reports a failure.
  const IoCode code = HostWrapper::close(file);
  return fault != nullptr ? fault->code : code;
}

}  // namespace datacore::testing
