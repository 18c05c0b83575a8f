#include "debugger/scrollable_listing.h"

#include "core/h83048f.h"
#include "debugger/disassembler.h"

#include <algorithm>
#include <cstdio>

namespace {

// How far back a resynchronisation starts at most when no symbol is nearer.
constexpr uint32_t kSyncDistance = 64;
// The bytes column holds six bytes (most instructions); longer ones push the text on.
constexpr size_t kBytesColumn = 17;
constexpr size_t kMnemonicColumn = 8;

} // namespace

uint32_t ScrollableListing::SpaceSize() const {
    return cpu_.AddressMask + 1;
}

uint32_t ScrollableListing::InstructionLength(uint32_t address) const {
    return Disassemble(cpu_.Image.get() + address, address).length;
}

std::string ScrollableListing::InstructionText(uint32_t address) const {
    const Disassembly d = Disassemble(cpu_.Image.get() + address, address, symbols_);
    char head[16];
    std::snprintf(head, sizeof head, "%06X  ", address);
    std::string text = head, bytes;
    for (int i = 0; i < d.length; ++i) {
        char pair[4];
        std::snprintf(pair, sizeof pair, i ? " %02x" : "%02x", d.bytes[i]);
        bytes += pair;
    }
    bytes.resize(std::max(bytes.size(), kBytesColumn), ' ');
    text += bytes + "  ";
    // The mnemonic and the operands, a tab apart in the disassembler's text, in columns.
    const size_t tab = d.text.find('\t');
    if (tab == std::string::npos) return text + d.text;
    std::string mnemonic = d.text.substr(0, tab);
    mnemonic.resize(std::max(mnemonic.size() + 1, kMnemonicColumn), ' ');
    return text + mnemonic + d.text.substr(tab + 1);
}

std::vector<ListingLine> ScrollableListing::Lines(ListingPosition top, int count) const {
    std::vector<ListingLine> lines;
    const uint32_t end = SpaceSize();
    ListingPosition at = top;
    while (int(lines.size()) < count && at.address < end) {
        if (at.label && HasLabel(at.address))
            lines.push_back({at, symbols_->At(at.address)->name + ":"});
        else
            lines.push_back({{at.address, false}, InstructionText(at.address)});
        const ListingPosition next = Next(at);
        if (next == at) break; // the last instruction of the address space
        at = next;
    }
    return lines;
}

ListingPosition ScrollableListing::Next(ListingPosition position) const {
    if (position.label && HasLabel(position.address)) return {position.address, false};
    const uint32_t next = position.address + InstructionLength(position.address);
    if (next >= SpaceSize()) return {position.address, false};
    return {next, HasLabel(next)};
}

ListingPosition ScrollableListing::Previous(ListingPosition position) const {
    if (!position.label && HasLabel(position.address)) return {position.address, true};
    if (position.address == 0) return {0, HasLabel(0)};
    return {PreviousInstruction(position.address), false};
}

uint32_t ScrollableListing::SyncPoint(uint32_t address) const {
    uint32_t sync = address > kSyncDistance ? address - kSyncDistance : 0;
    if (symbols_) {
        // A symbol below `address` and not too far starts a function: decoding from it is exact.
        if (const Symbol* symbol = symbols_->Nearest(address - 1))
            if (symbol->address < address && address - symbol->address <= 4 * kSyncDistance)
                sync = symbol->address;
    }
    return sync & ~1u;
}

uint32_t ScrollableListing::PreviousInstruction(uint32_t address) const {
    address &= ~1u;
    if (address == 0) return 0;
    uint32_t at = SyncPoint(address), previous = address - 2;
    while (at < address) {
        const uint32_t next = at + InstructionLength(at);
        if (next == address) return at;
        if (next > address) break;
        at = next;
    }
    return previous;
}

ListingPosition ScrollableListing::LineOf(uint32_t address) const {
    address = std::min(address, SpaceSize() - 2) & ~1u;
    uint32_t start = address;
    // An address inside an instruction belongs to that instruction.
    for (uint32_t at = SyncPoint(address); at < address;) {
        const uint32_t next = at + InstructionLength(at);
        if (next > address) {
            start = at;
            break;
        }
        at = next;
    }
    return {start, HasLabel(start)};
}
