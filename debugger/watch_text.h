#pragma once

#include "core/data_watch.h"

#include <string>

class H83048F;
class SymbolTable;

// A watchpoint hit as the debugger names it: the watched value's address, the old and the new
// value for a write ("0FF000 00 -> 01") or the value read ("0FF000 read 01"), and the
// instruction that made the access ("PC=0001A2 <main+0x12> mov.b r0l,@0xff000:24").
std::string DescribeWatchHit(const WatchHit& hit, const H83048F& mpu, const SymbolTable* symbols);
