/*
 * Stands between the code under test and an inner host, logging each file call and failing those
 * that match an armed fault. Every operation asks strike first; without a fault the call goes
 * through to the inner host unchanged. Opens and creates that succeed record the handle's name, by
 * which later reads, writes and closes are matched.
 */
#include "datacore/testing/fault_host.h"

namespace datacore::testing {

const Fault* FaultHost::strike(Operation operation, const std::string& name) {
  calls_.push_back({operation, name});
  for (Armed& armed : faults_) {
    if (armed.fault.operation != operation) continue;
    // An empty name in the fault matches every file.
    if (!armed.fault.name.empty() && armed.fault.name != name) continue;
    ++armed.seen;
    // With nth = 2 the first matching call passes and the second fails; the third fails only if
    // the fault is persistent. Returning here means that faults armed later do not count this
    // call.
    if (armed.seen == armed.fault.nth || (armed.fault.persistent && armed.seen > armed.fault.nth)) {
      ++fired_;
      return &armed.fault;
    }
  }
  return nullptr;
}

std::string FaultHost::nameOf(FileHandle file) const {
  if (file.value == inner_.standardInput().value) return "<stdin>";
  if (file.value == inner_.standardOutput().value) return "<stdout>";
  if (file.value == inner_.standardError().value) return "<stderr>";
  // Searched from the newest entry, because names stay listed after a close and a host may give
  // the same handle value out again.
  for (auto it = names_.rbegin(); it != names_.rend(); ++it)
    if (it->first == file.value) return it->second;
  return "";
}

IoCode FaultHost::openExisting(std::string_view name, OpenMode mode, FileHandle& file) {
  // A struck open never reaches the inner host and leaves the caller's handle untouched.
  if (const Fault* fault = strike(Operation::openExisting, std::string(name))) return fault->code;
  const IoCode code = inner_.openExisting(name, mode, file);
  if (code == io::ok) names_.emplace_back(file.value, std::string(name));
  return code;
}

IoCode FaultHost::create(std::string_view name, FileHandle& file) {
  if (const Fault* fault = strike(Operation::create, std::string(name))) return fault->code;
  const IoCode code = inner_.create(name, file);
  if (code == io::ok) names_.emplace_back(file.value, std::string(name));
  return code;
}

Transfer FaultHost::read(FileHandle file, std::uint8_t* bytes, std::size_t size) {
  if (const Fault* fault = strike(Operation::read, nameOf(file))) {
    if (!fault->shortTransfer) return {fault->code, 0};
    // A short transfer really moves half the bytes, 64 of 128, and reports the inner host's code
    // instead of the fault's.
    return inner_.read(file, bytes, size / 2);
  }
  return inner_.read(file, bytes, size);
}

Transfer FaultHost::write(FileHandle file, const std::uint8_t* bytes, std::size_t size) {
  if (const Fault* fault = strike(Operation::write, nameOf(file))) {
    if (!fault->shortTransfer) return {fault->code, 0};
    return inner_.write(file, bytes, size / 2);
  }
  return inner_.write(file, bytes, size);
}

Transfer FaultHost::readAt(FileHandle file, std::uint32_t position, std::uint8_t* bytes, std::size_t size) {
  // Positioned reads count together with plain reads, so nth runs over both.
  if (const Fault* fault = strike(Operation::read, nameOf(file))) {
    if (!fault->shortTransfer) return {fault->code, 0};
    return inner_.readAt(file, position, bytes, size / 2);
  }
  return inner_.readAt(file, position, bytes, size);
}

Transfer FaultHost::writeAt(FileHandle file, std::uint32_t position, const std::uint8_t* bytes,
                            std::size_t size) {
  if (const Fault* fault = strike(Operation::write, nameOf(file))) {
    if (!fault->shortTransfer) return {fault->code, 0};
    return inner_.writeAt(file, position, bytes, size / 2);
  }
  return inner_.writeAt(file, position, bytes, size);
}

IoCode FaultHost::close(FileHandle file) {
  const std::string name = nameOf(file);
  const Fault* fault = strike(Operation::close, name);
  // A close releases the file even when it reports a failure.
  const IoCode code = inner_.close(file);
  return fault != nullptr ? fault->code : code;
}

}  // namespace datacore::testing
