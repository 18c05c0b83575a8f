#include "peripherals/ports.h"

#include "core/h83048f.h"

uint8_t PortDirection(const H83048F& cpu, int portIndex) {
    uint8_t ddr = kPortRegisters[portIndex].ddr;
    return ddr == 0 ? 0 : cpu.IoByte(ddr);
}

uint8_t PortData(const H83048F& cpu, int portIndex) {
    return cpu.IoByte(kPortRegisters[portIndex].dr);
}

void PortDataWritten(H83048F& cpu, int portIndex, uint8_t value) {
    const PortCallback& callback = cpu.Modules.portCallbacks[portIndex];
    if (callback.function == nullptr) return;
    // The image still holds the previous value: the bus stores the new byte after this returns.
    uint8_t ddr = PortDirection(cpu, portIndex);
    uint8_t changed = ddr & (value ^ PortData(cpu, portIndex));
    if (changed != 0) callback.function(value, changed, ddr, callback.context);
}

void SetPortCallback(H83048F& cpu, int portIndex, PortCallbackFunction function, void* context) {
    cpu.Modules.portCallbacks[portIndex] = PortCallback{function, context};
}

uint8_t MergePortInputs(H83048F& cpu, int portIndex, uint8_t inputs) {
    uint8_t ddr = PortDirection(cpu, portIndex);
    uint8_t& dr = cpu.IoByte(kPortRegisters[portIndex].dr);
    dr = uint8_t((dr & ddr) | (inputs & ~ddr));
    return dr;
}
