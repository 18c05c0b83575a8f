#pragma once

#include <cstddef>
#include <string>

// The far end of a pseudo-terminal: the program under test opens Path() as its serial port;
// the test writes and reads the master side.
class PtyPeer {
  public:
    PtyPeer();
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    const std::string& Path() const { return path_; }
    void Write(const std::string& bytes);
    // Writes one byte at a time with a short pause between, so the reader sees them split.
    void WriteSplit(const std::string& bytes);
    // Reads until `count` bytes have come or 5 seconds have passed; returns what came.
    std::string Read(size_t count);

  private:
    int master_ = -1;
    std::string path_;
};
