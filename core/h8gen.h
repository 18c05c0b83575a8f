#pragma once

#include <cstdint>

// The interface through which the application, the loader and the debug windows drive the
// emulated MPU. The slot order is fixed; the owner destroys the concrete object through its
// own type, so there is no virtual destructor.
class H8GEN {
  public:
    virtual void Reset() = 0;
    virtual void RunSlice(uint32_t milliseconds, bool singleStep) = 0;
    virtual void Step() = 0;
    virtual int32_t GetRunState() = 0;
    virtual int32_t GetStandbyFlag() = 0;
    virtual int32_t GetAddressSpaceSize() = 0;
    virtual uint8_t* GetMemoryImage() = 0;
    virtual bool SetClock(double megahertz) = 0;
    virtual double GetClock() = 0;

  protected:
    H8GEN() = default;
    ~H8GEN() = default;
    H8GEN(const H8GEN&) = delete;
    H8GEN& operator=(const H8GEN&) = delete;
};
