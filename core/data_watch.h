#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

// Data watchpoints: a slice stops right after the instruction that wrote or read a watched range
// of memory. Only accesses of the emulated MPU count (instructions and exception processing),
// never the debugger's own reads and writes of the memory image.

enum class WatchKind : uint8_t { Write = 1, Read = 2, Access = 3 };

struct DataWatchpoint {
    uint32_t address;
    uint32_t length; // 1 to 0x10000 bytes
    WatchKind kind;
    bool operator==(const DataWatchpoint&) const = default;

    bool Overlaps(uint32_t a, uint32_t size) const {
        return a < address + length && address < a + size;
    }
    bool Catches(bool write) const { return uint8_t(kind) & (write ? 1 : 2); }
};

// What stopped a slice at a watchpoint. The value is the watched range's when it is at most four
// bytes long, else the accessed bytes', read big-endian from the memory image.
struct WatchHit {
    DataWatchpoint watch;
    bool write;             // the access was a write
    uint32_t pc;            // address of the instruction that made the access
    uint32_t accessAddress; // the first byte accessed inside the watched range
    uint32_t valueAddress;  // where the value below lies
    uint32_t valueSize;     // 1 to 4
    uint32_t oldValue;      // before the instruction
    uint32_t newValue;      // after it (the same for a read)
};

class DataWatchSet {
  public:
    static constexpr uint32_t kLongestRange = 0x10000;

    // False when the same watchpoint is already set or the range is empty or too long.
    bool Add(const DataWatchpoint& watch) {
        if (watch.length == 0 || watch.length > kLongestRange || Contains(watch)) return false;
        watches_.push_back(watch);
        return true;
    }
    bool Remove(const DataWatchpoint& watch) {
        auto at = std::find(watches_.begin(), watches_.end(), watch);
        if (at == watches_.end()) return false;
        watches_.erase(at);
        return true;
    }
    // Sets a missing watchpoint, removes a present one; returns whether it is set now.
    bool Toggle(const DataWatchpoint& watch) { return Remove(watch) ? false : Add(watch); }
    bool Contains(const DataWatchpoint& watch) const {
        return std::find(watches_.begin(), watches_.end(), watch) != watches_.end();
    }
    void Clear() { watches_.clear(); }
    bool Empty() const { return watches_.empty(); }
    const std::vector<DataWatchpoint>& All() const { return watches_; }

    // The first watchpoint that an access of `size` bytes at `address` hits, null when none.
    const DataWatchpoint* Hit(uint32_t address, uint32_t size, bool write) const {
        for (const DataWatchpoint& w : watches_)
            if (w.Catches(write) && w.Overlaps(address, size)) return &w;
        return nullptr;
    }

  private:
    std::vector<DataWatchpoint> watches_;
};
