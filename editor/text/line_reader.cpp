/*
 * Splits a descriptor's bytes into lines without holding the whole file. refill reads the next
 * window into the shared buffer, and next copies bytes up to an LF into the reader's own line
 * buffer, dropping CRs and stopping at kLoadLineLimit characters. Call next until it returns End
 * or Error; each returned view points into that line buffer.
 */
#include "editor/text/line_reader.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace scrib {

namespace {

constexpr std::size_t kReadBufferSize = 150001;

} // namespace

// The buffer is only grown, so a larger buffer passed in is kept as it is.
LineReader::LineReader(int fd, std::vector<char>& buffer) : fd_(fd), buffer_(buffer) {
    if (buffer_.size() < kReadBufferSize)
        buffer_.resize(kReadBufferSize);
    line_.reserve(kLoadLineLimit);
}

bool LineReader::refill() {
    if (atEnd_)
        return false;
    position_ = 0;
    fill_ = 0;
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got > 0) {
            fill_ = static_cast<std::size_t>(got);
            return true;
        }
        // An interrupted read is retried; end of file or any other failure ends all reading, and
        // failed_ is set only for a failure.
        if (got < 0 && errno == EINTR)
            continue;
        failed_ = got < 0;
        atEnd_ = true;
        return false;
    }
}

LineReader::Status LineReader::next(std::string_view& line) {
    line_.clear();
    bool sawNul = false;
    for (;;) {
        // Once input is exhausted, an error wins even over a partly read line; a last line without
        // LF is still returned, while nothing after the final LF gives End.
        if (position_ == fill_ && !refill()) {
            if (failed_)
                return Status::Error;
            if (line_.empty())
                return Status::End;
            break;
        }
        const char* start = buffer_.data() + position_;
        // Look no further than the characters this line may still take; CRs do not
        // count, so a run that holds one is simply looked at again.
        const std::size_t room = static_cast<std::size_t>(kLoadLineLimit) - line_.size();
        const std::size_t span = std::min(fill_ - position_, room);
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', span));
        const std::size_t take = lf ? static_cast<std::size_t>(lf - start) : span;
        sawNul |= std::memchr(start, '\0', take) != nullptr;
        if (std::memchr(start, '\r', take)) {
            for (std::size_t i = 0; i < take; ++i)
                if (start[i] != '\r')
                    line_.push_back(start[i]);
        } else {
            line_.insert(line_.end(), start, start + take);
        }
        position_ += take;
        if (lf) {
            ++position_;
            break;
        }
        // A full line with no LF yet is cut; e.g. a 1200-character line without CRs comes out as
        // 497, 497 and 206 characters, with two truncations counted.
        if (line_.size() == static_cast<std::size_t>(kLoadLineLimit)) {
            ++truncations_;
            break;
        }
    }
    linesWithNul_ += sawNul;
    line = std::string_view(line_.data(), line_.size());
    return Status::Line;
}

} // namespace scrib
