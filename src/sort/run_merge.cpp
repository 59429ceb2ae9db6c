#include "sort/run_merge.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "sort/keyed_records.h"
#include "sort/line_sort.h"

namespace {
// One segment being read: its current line, and the rest in its buffer.
class Cursor {
 public:
  Cursor(const RunStore& from, Segment segment, std::size_t bufferBytes, std::size_t skip)
      : from_(&from),
        next_(segment.begin),
        end_(segment.end),
        skip_(skip),
        buffer_(std::max<std::size_t>(bufferBytes, 256)) {}

  // Moves to the next line; false at the segment's end or on a failed read
  // (readError()).
  bool advance() {
    pos_ += consumed_;
    consumed_ = 0;
    const std::uint8_t* lf = findLf();
    while (lf == nullptr) {
      if (next_ >= end_) {
        // A run's lines all end in LF: anything after the last is damage.
        if (pos_ < fill_) readError_ = EIO;
        return false;
      }
      if (!refill()) return false;
      lf = findLf();
    }
    std::size_t length = static_cast<std::size_t>(lf - (buffer_.data() + pos_));
    line_ = {reinterpret_cast<const char*>(buffer_.data() + pos_), length};
    prefix_ = keyPrefix(lineKey(line_, skip_));
    consumed_ = length + 1;
    return true;
  }

  std::string_view line() const { return line_; }  // with its LF following
  std::string_view key() const { return lineKey(line_, skip_); }
  std::uint64_t prefix() const { return prefix_; }
  int readError() const { return readError_; }  // errno of a failed read, else 0

 private:
  const std::uint8_t* findLf() const {
    return static_cast<const std::uint8_t*>(std::memchr(buffer_.data() + pos_, '\n', fill_ - pos_));
  }

  bool refill() {
    std::size_t kept = fill_ - pos_;
    if (pos_ > 0) std::memmove(buffer_.data(), buffer_.data() + pos_, kept);
    pos_ = 0;
    fill_ = kept;
    // A line longer than the buffer makes it grow.
    if (fill_ == buffer_.size()) buffer_.resize(buffer_.size() * 2);
    std::size_t want = std::min<std::uint64_t>(buffer_.size() - fill_, end_ - next_);
    readError_ = from_->readAt(next_, std::span(buffer_).subspan(fill_, want));
    if (readError_ != 0) return false;
    next_ += want;
    fill_ += want;
    return true;
  }

  const RunStore* from_;
  std::uint64_t next_;  // where the store's next bytes for the buffer are
  std::uint64_t end_;
  std::size_t skip_;
  std::vector<std::uint8_t> buffer_;
  std::size_t pos_ = 0;
  std::size_t fill_ = 0;
  std::size_t consumed_ = 0;
  std::string_view line_;
  std::uint64_t prefix_ = 0;
  int readError_ = 0;
};

// Gathers the merged lines and writes them in large blocks.
class Output {
 public:
  Output(const WriteAt& write, std::uint64_t to, std::size_t size)
      : write_(write), to_(to), buffer_(size) {}

  bool append(std::string_view line) {
    if (fill_ + line.size() + 1 > buffer_.size() && !flush()) return false;
    if (line.size() + 1 > buffer_.size()) buffer_.resize(line.size() + 1);
    std::memcpy(buffer_.data() + fill_, line.data(), line.size());
    buffer_[fill_ + line.size()] = '\n';
    fill_ += line.size() + 1;
    return true;
  }
  bool flush() {
    if (fill_ == 0) return true;
    error_ = write_(to_, std::span(buffer_).first(fill_));
    to_ += fill_;
    fill_ = 0;
    return error_ == 0;
  }
  int error() const { return error_; }

 private:
  const WriteAt& write_;
  std::uint64_t to_;
  std::vector<std::uint8_t> buffer_;
  std::size_t fill_ = 0;
  int error_ = 0;
};

// A tournament of losers over the cursors: tree_[0] is the cursor whose line
// comes next, each inner node the loser of the match played there.
class LoserTree {
 public:
  LoserTree(std::vector<Cursor>& cursors, std::vector<std::uint8_t>& done)
      : cursors_(cursors), done_(done), count_(cursors.size()), tree_(count_) {
    tree_[0] = count_ == 1 ? 0 : play(1);
  }

  std::size_t winner() const { return tree_[0]; }

  // The winner's cursor moved on (or ended): replays its way to the top.
  void replay() {
    std::size_t rising = tree_[0];
    for (std::size_t node = (rising + count_) / 2; node >= 1; node /= 2) {
      if (before(tree_[node], rising)) std::swap(tree_[node], rising);
    }
    tree_[0] = rising;
  }

 private:
  std::size_t play(std::size_t node) {
    if (node >= count_) return node - count_;
    std::size_t left = play(2 * node);
    std::size_t right = play(2 * node + 1);
    if (before(left, right)) {
      tree_[node] = right;
      return left;
    }
    tree_[node] = left;
    return right;
  }

  bool before(std::size_t a, std::size_t b) const {
    if (done_[a] || done_[b]) return !done_[a] && (done_[b] || a < b);
    const Cursor& x = cursors_[a];
    const Cursor& y = cursors_[b];
    if (x.prefix() != y.prefix()) return x.prefix() < y.prefix();
    int order = compareKeys(x.key(), y.key());
    return order != 0 ? order < 0 : a < b;
  }

  std::vector<Cursor>& cursors_;
  std::vector<std::uint8_t>& done_;
  std::size_t count_;
  std::vector<std::size_t> tree_;
};
// One segment needs no merging: its bytes are copied as they are.
MergeResult copySegment(const RunStore& from, std::span<const Segment> segments,
                        std::size_t bufferBytes, const WriteAt& write, std::uint64_t to) {
  MergeResult result;
  std::vector<std::uint8_t> buffer(std::max<std::size_t>(bufferBytes * 2, 4096));
  for (const Segment& segment : segments) {
    for (std::uint64_t at = segment.begin; at < segment.end;) {
      std::size_t n = std::min<std::uint64_t>(buffer.size(), segment.end - at);
      std::span<std::uint8_t> part = std::span(buffer).first(n);
      if ((result.readError = from.readAt(at, part)) != 0) return result;
      if ((result.writeError = write(to, part)) != 0) return result;
      at += n;
      to += n;
    }
  }
  return result;
}
}  // namespace

MergeResult mergeSegments(const RunStore& from, std::span<const Segment> segments, std::size_t skip,
                          std::size_t bufferBytes, const WriteAt& write, std::uint64_t to,
                          MergeOutput form) {
  MergeResult result;
  std::vector<Cursor> cursors;
  std::vector<std::uint8_t> done;
  for (const Segment& segment : segments) {
    if (segment.size() == 0) continue;
    cursors.emplace_back(from, segment, bufferBytes, skip);
    done.push_back(!cursors.back().advance());
    result.readError = cursors.back().readError();
    if (result.readError != 0) return result;
  }
  if (cursors.empty()) return result;
  if (cursors.size() == 1 && form == MergeOutput::kWhole) {
    return copySegment(from, segments, bufferBytes, write, to);
  }
  Output output(write, to, bufferBytes * 2);
  LoserTree tree(cursors, done);
  for (;;) {
    std::size_t next = tree.winner();
    if (done[next]) break;
    std::string_view line = cursors[next].line();
    if (form == MergeOutput::kAfterHead) line.remove_prefix(recordHeadLength(line));
    if (!output.append(line)) {
      result.writeError = output.error();
      return result;
    }
    done[next] = !cursors[next].advance();
    result.readError = cursors[next].readError();
    if (result.readError != 0) return result;
    tree.replay();
  }
  if (!output.flush()) result.writeError = output.error();
  return result;
}
