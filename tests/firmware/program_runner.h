#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Expected results of a test program, each with a note of where it comes from, so that a
// mismatch names the operation and operands.
class ResultList {
  public:
    void SetContext(std::string context);
    void Put(uint32_t value);
    const std::vector<uint32_t>& Values() const { return values_; }
    const std::string& ContextOf(size_t index) const { return contexts_[where_[index]]; }

  private:
    std::vector<uint32_t> values_;
    std::vector<size_t> where_;
    std::vector<std::string> contexts_{""};
};

// Runs a test program (firmware/tests) in an H8/3048F in mode 7 at 16 MHz and maximum speed
// until it marks itself done, collecting every batch of results it hands over. Records a test
// failure and returns what it has when the program does not finish.
std::vector<uint32_t> RunTestProgram(const char* motPath);

// Reads the long word at `address` of the memory image of a freshly loaded program.
uint32_t RomLong(const char* motPath, uint32_t address);

// Compares the results element by element, reporting the first mismatches with their context.
void ExpectResults(const ResultList& expected, const std::vector<uint32_t>& actual);
