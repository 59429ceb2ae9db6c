/*
 * Streams a Chromium Bookmarks file into a BookmarkSink without building the JSON document in
 * memory. JsonBytes feeds the parser, whose events reach BookmarkEvents; that keeps a stack of
 * containers, a stack of open nodes and a count of skipped depth. A link is sent when its node
 * ends, while a folder is opened as soon as its "children" begin and named again at its end. A
 * callback that returns false ends the parse, and readChromiumBookmarks then works out the cause
 * from the state left behind.
 */
#include "stores/chromium_bookmarks.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/file_error.h"
#include "stores/json_bytes.h"

namespace {
constexpr std::size_t kMiB = std::size_t{1024} * 1024;
using Json = nlohmann::json;

enum class Container : std::uint8_t { kDocument, kRoots, kNode, kChildren };
enum class RootKind : std::uint8_t { kNone, kBar, kAtTop };

// Gathers a node's fields until its closing brace, since JSON members may come in any order.
struct Node {
  RootKind root = RootKind::kNone;
  bool opened = false;  // its folder is open
  std::string name;
  std::string url;
  std::string type;
};

// The SAX handler: containers that matter on a stack, and any other value
// (meta_info, sync data, a value of the wrong kind) skipped by its depth.
class BookmarkEvents final : public nlohmann::json_sax<Json> {
 public:
  BookmarkEvents(BookmarkSink& sink, StoreText& text, JsonBytes& bytes)
      : sink_(sink), text_(text), bytes_(bytes) {}

  bool null() override { return scalar(); }
  bool boolean(bool /*value*/) override { return scalar(); }
  bool number_integer(number_integer_t /*value*/) override { return scalar(); }
  bool number_unsigned(number_unsigned_t /*value*/) override { return scalar(); }
  bool number_float(number_float_t /*value*/, const string_t& /*text*/) override {
    return scalar();
  }
  bool binary(binary_t& /*value*/) override { return scalar(); }
  bool key(string_t& name) override {
    bytes_.event();
    // Keys inside a skipped value are ignored, so key_ stays the last one seen in a container that
    // matters.
    if (skipped_ == 0) key_ = name;
    return true;
  }

  bool string(string_t& value) override {
    bytes_.event();
    // Only strings directly in a node count; a "name" inside meta_info, or a string beside
    // "roots", is dropped here.
    if (skipped_ > 0 || containers_.empty() || containers_.back() != Container::kNode) return true;
    Node& node = nodes_.back();
    if (key_ == "name") node.name = text_.clean(value);
    if (key_ == "url") node.url = text_.clean(value);
    // Kept as it came, because type is only compared and never sent to the sink.
    if (key_ == "type") node.type = value;
    return true;
  }

  bool start_object(std::size_t /*elements*/) override {
    bytes_.event();
    if (skipped_ > 0) return skip();
    if (containers_.empty()) return enter(Container::kDocument);
    switch (containers_.back()) {
      case Container::kDocument:
        if (key_ != "roots") return skip();
        // Set only when "roots" is an object; an array or a string there ends as kNotBookmarks.
        sawRoots_ = true;
        return enter(Container::kRoots);
      case Container::kRoots:
        if (key_ == "bookmark_bar") return enterNode(RootKind::kBar);
        if (key_ == "other" || key_ == "synced") return enterNode(RootKind::kAtTop);
        return skip();
      case Container::kChildren:
        return enterNode(RootKind::kNone);
      case Container::kNode:
        return skip();
    }
    return skip();
  }

  bool end_object() override {
    bytes_.event();
    if (skipped_ > 0) return leaveSkipped();
    if (containers_.back() == Container::kNode) endNode();
    containers_.pop_back();
    // The sink's wish to stop is noticed here, at the end of an object that was not skipped.
    return !sink_.stopped();
  }

  bool start_array(std::size_t /*elements*/) override {
    bytes_.event();
    if (skipped_ > 0 || containers_.empty() || containers_.back() != Container::kNode ||
        key_ != "children") {
      return skip();
    }
    Node& node = nodes_.back();
    // opened keeps a repeated "children" from opening the folder twice. The name may still be
    // empty at this point if it follows the children in the file; endNode sends the final one.
    if (!node.opened && node.root != RootKind::kAtTop) sink_.openFolder(node.name);
    node.opened = true;
    return enter(Container::kChildren);
  }

  bool end_array() override {
    bytes_.event();
    if (skipped_ > 0) return leaveSkipped();
    // The node is on top again, so fields after its "children" are still taken.
    containers_.pop_back();
    return true;
  }

  bool parse_error(std::size_t /*position*/, const std::string& /*token*/,
                   const nlohmann::detail::exception& error) override {
    std::string_view what = error.what();
    // Past the library's own "[json.exception.parse_error.101] ".
    if (auto bracket = what.find("] "); bracket != std::string_view::npos) {
      what.remove_prefix(bracket + 2);
    }
    message_ = what;
    return false;
  }

  bool sawRoots() const { return sawRoots_; }
  bool tooDeep() const { return tooDeep_; }
  const std::string& message() const { return message_; }

 private:
  bool scalar() {
    bytes_.event();
    return true;
  }
  // Counts depth instead of pushing: {"a":{}} as a skipped value goes 1, 2, 1, 0, and at 0 the
  // events matter again.
  bool skip() {
    ++skipped_;
    return true;
  }
  bool leaveSkipped() {
    --skipped_;
    return true;
  }
  bool enter(Container container) {
    containers_.push_back(container);
    return true;
  }
  bool enterNode(RootKind root) {
    // Checked before the push, so 100,000 nodes may be open and the next one ends the parse;
    // tooDeep_ tells this apart from bad JSON.
    if (nodes_.size() >= kDeepestJsonNodes) {
      tooDeep_ = true;
      return false;
    }
    nodes_.push_back({root, false, {}, {}, {}});
    return enter(Container::kNode);
  }
  void endNode() {
    Node& node = nodes_.back();
    if (node.root == RootKind::kAtTop) {
      // Its content went to the top.
    } else if (node.opened || node.root == RootKind::kBar || node.type == "folder") {
      if (!node.opened) sink_.openFolder(node.name);
      sink_.nameFolder(node.name);
      sink_.closeFolder();
    } else if (node.type == "url") {
      sink_.link(node.url, node.name);
    }
    nodes_.pop_back();
  }

  BookmarkSink& sink_;
  StoreText& text_;
  JsonBytes& bytes_;
  std::vector<Container> containers_;
  std::vector<Node> nodes_;
  std::string key_;
  std::size_t skipped_ = 0;
  bool sawRoots_ = false;
  bool tooDeep_ = false;
  std::string message_;
};
}  // namespace

ChromiumRead readChromiumBookmarks(ByteSource& source, BookmarkSink& sink, StoreText& text) {
  JsonBytes bytes(source, kLongestJsonToken);
  BookmarkEvents events(sink, text, bytes);
  const bool parsed = Json::sax_parse(bytes.begin(), JsonBytes::end(), &events);
  ChromiumRead read;
  read.undecodableBytes = bytes.undecodableBytes();
  // The specific causes are tested before parsed, because a refused depth or a stopped sink also
  // makes sax_parse return false and would otherwise be reported as bad JSON.
  if (bytes.ending() == JsonBytes::End::kReadError) {
    read.end = ChromiumRead::End::kReadError;
    read.error = bytes.error();
  } else if (bytes.ending() == JsonBytes::End::kTooLong) {
    read.end = ChromiumRead::End::kTooLong;
  } else if (events.tooDeep()) {
    read.end = ChromiumRead::End::kTooDeep;
  } else if (sink.stopped()) {
    read.end = ChromiumRead::End::kStopped;
  } else if (!parsed) {
    read.end = ChromiumRead::End::kBadJson;
    read.message = events.message();
  } else if (!events.sawRoots()) {
    read.end = ChromiumRead::End::kNotBookmarks;
  }
  return read;
}

std::string chromiumFailure(const ChromiumRead& read, const std::string& source) {
  switch (read.end) {
    case ChromiumRead::End::kBadJson:
      return source + ": not valid JSON: " + read.message;
    // The limit of 2 * 1024 * 1024 bytes divided by kMiB prints as "over 2 MiB".
    case ChromiumRead::End::kTooLong:
      return source + ": a JSON string of over " + std::to_string(kLongestJsonToken / kMiB) +
             " MiB: not imported";
    case ChromiumRead::End::kTooDeep:
      return source + ": bookmarks nested more than " + std::to_string(kDeepestJsonNodes) +
             " deep: not imported";
    case ChromiumRead::End::kReadError:
      return failureText({FileAction::kRead, source, read.error});
    case ChromiumRead::End::kDone:
    case ChromiumRead::End::kNotBookmarks:
    case ChromiumRead::End::kStopped:
      break;
  }
  return {};
}
