// Byte streams over strings for tests: a source that can hand its text over a few bytes at a
// time, as a pipe does, and a sink that keeps what it is given.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "catalogue/ByteStreams.h"

namespace discat {

class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string text, std::size_t most_per_read = std::string::npos)
      : text_(std::move(text)), most_per_read_(most_per_read) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t n = std::min({size, text_.size() - position_, most_per_read_});
    std::memcpy(buffer, text_.data() + position_, n);
    position_ += n;
    return n;
  }

 private:
  std::string text_;
  std::size_t most_per_read_;
  std::size_t position_ = 0;
};

class StringSink : public ByteSink {
 public:
  void Write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

}  // namespace discat
