#include "datainit/check/unified_diff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace datainit {

namespace {

using Lines = std::vector<std::string_view>;

// The lines of the bytes, each with its LF.
Lines linesOf(std::string_view bytes) {
  Lines lines;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t end = bytes.find('\n', at);
    const std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(at, next - at));
    at = next;
  }
  return lines;
}

enum class Op { keep, remove, add };

// The lines compared between the common head and tail.
struct Middle {
  const Lines& a;
  const Lines& b;
  std::size_t from;
  long n, m;
  bool same(long x, long y) const {
    return a[from + static_cast<std::size_t>(x)] == b[from + static_cast<std::size_t>(y)];
  }
};

// Myers's forward pass: for each count of edits d, the furthest x on each
// diagonal -d-1 to d+1 (trace[d]); empty past diffEditLimit edits.
// The furthest x of each diagonal of one round, from the lowest: a line count,
// which 32 bits hold, in half the room of a long.
using Diagonals = std::vector<std::int32_t>;

std::vector<Diagonals> editTrace(const Middle& middle) {
  const long limit = std::min<long>(middle.n + middle.m, static_cast<long>(diffEditLimit));
  std::vector<Diagonals> trace;
  std::vector<long> v(2 * static_cast<std::size_t>(limit) + 3, 0);
  const long offset = limit + 1;
  for (long d = 0; d <= limit; ++d) {
    bool reached = false;
    for (long k = -d; k <= d && !reached; k += 2) {
      long x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1]
                                                                              : v[offset + k - 1] + 1;
      long y = x - k;
      while (x < middle.n && y < middle.m && middle.same(x, y)) ++x, ++y;
      v[offset + k] = x;
      reached = x >= middle.n && y >= middle.m;
    }
    // Only the diagonals -d-1 to d+1 matter to the way back.
    trace.emplace_back(v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
    if (reached) return trace;
  }
  return {};
}

// The edits along the trace, from the end back to the start.
std::vector<Op> editsAlong(const std::vector<Diagonals>& trace, long n, long m) {
  std::vector<Op> ops;
  long x = n, y = m;
  for (auto d = static_cast<long>(trace.size()) - 1; d > 0; --d) {
    // The diagonals of round d - 1, from -d on.
    const Diagonals& before = trace[static_cast<std::size_t>(d - 1)];
    const auto at = [&](long k) -> long { return before[static_cast<std::size_t>(k + d)]; };
    const long k = x - y;
    const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
    const long previousK = down ? k + 1 : k - 1;
    const long previousX = at(previousK), previousY = previousX - previousK;
    for (; x > previousX + (down ? 0 : 1) && y > previousY + (down ? 1 : 0); --x, --y)
      ops.push_back(Op::keep);
    ops.push_back(down ? Op::add : Op::remove);
    x = previousX, y = previousY;
  }
  for (; x > 0 && y > 0; --x, --y) ops.push_back(Op::keep);
  std::reverse(ops.begin(), ops.end());
  return ops;
}

// The shortest edit from a[from, a.size()-tail) to b[from, b.size()-tail), as
// Myers finds it, or every line removed and added past diffEditLimit edits.
std::vector<Op> middleEdits(const Lines& a, const Lines& b, std::size_t from, std::size_t tail) {
  const Middle middle{a, b, from, static_cast<long>(a.size() - from - tail),
                      static_cast<long>(b.size() - from - tail)};
  const std::vector<Diagonals> trace = editTrace(middle);
  if (!trace.empty()) return editsAlong(trace, middle.n, middle.m);
  std::vector<Op> ops(static_cast<std::size_t>(middle.n), Op::remove);
  ops.insert(ops.end(), static_cast<std::size_t>(middle.m), Op::add);
  return ops;
}

void appendLine(std::string& diff, char mark, std::string_view line) {
  diff += mark;
  diff += line;
  if (!line.ends_with('\n')) diff += "\n\\ No newline at end of file\n";
}

// "@@ -3,7 +3,8 @@": a range of no lines names the line before it.
std::string range(std::size_t first, std::size_t count) {
  return std::to_string(count == 0 ? first : first + 1) + "," + std::to_string(count);
}

}  // namespace

std::string unifiedDiff(std::string_view path, std::string_view before, std::string_view after) {
  if (before == after) return "";
  const Lines a = linesOf(before), b = linesOf(after);
  std::size_t head = 0, tail = 0;
  while (head < a.size() && head < b.size() && a[head] == b[head]) ++head;
  while (tail < a.size() - head && tail < b.size() - head && a[a.size() - 1 - tail] == b[b.size() - 1 - tail])
    ++tail;
  std::vector<Op> ops(head, Op::keep);
  const std::vector<Op> middle = middleEdits(a, b, head, tail);
  ops.insert(ops.end(), middle.begin(), middle.end());
  ops.insert(ops.end(), tail, Op::keep);

  constexpr std::size_t context = 3;
  std::string diff = "--- a/" + std::string(path) + "\n+++ b/" + std::string(path) + "\n";
  // Each hunk: the changes whose contexts meet, with the context around them.
  std::size_t i = 0, ai = 0, bi = 0;  // the next op and the lines before it
  while (i < ops.size()) {
    if (ops[i] == Op::keep) {
      ++i, ++ai, ++bi;
      continue;
    }
    const std::size_t lead = std::min({context, ai, bi});
    const std::size_t start = i - lead, aStart = ai - lead, bStart = bi - lead;
    std::size_t end = i;  // past the hunk's last change
    for (std::size_t keeps = 0, j = i; j < ops.size(); ++j) {
      if (ops[j] != Op::keep) {
        end = j + 1;
        keeps = 0;
      } else if (++keeps > 2 * context) {
        break;
      }
    }
    const std::size_t stop = std::min(ops.size(), end + context);
    std::string body;
    std::size_t aCount = 0, bCount = 0;
    for (std::size_t j = start, x = aStart, y = bStart; j < stop; ++j) {
      if (ops[j] == Op::keep) {
        appendLine(body, ' ', a[x++]);
        ++y, ++aCount, ++bCount;
      } else if (ops[j] == Op::remove) {
        appendLine(body, '-', a[x++]);
        ++aCount;
      } else {
        appendLine(body, '+', b[y++]);
        ++bCount;
      }
    }
    diff += "@@ -" + range(aStart, aCount) + " +" + range(bStart, bCount) + " @@\n" + body;
    ai = aStart + aCount, bi = bStart + bCount, i = stop;
  }
  return diff;
}

}  // namespace datainit
