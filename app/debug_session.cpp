#include "app/debug_session.h"

#include "app/app_settings.h"
#include "core/h83048f.h"
#include "debugger/bus_address.h"
#include "debugger/code_location.h"
#include "debugger/coff_symbols.h"
#include "debugger/machine_memory.h"
#include "debugger/rom_symbols.h"
#include "debugger/watch_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <algorithm>

namespace {

// The ROM's path as the profile keys it: absolute, with links resolved where the file exists.
QString RomKey(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

QString DebugSession::LoadRom(const QString& path) {
    romPath_ = RomKey(path);
    const std::string coff = SymbolFileFor(QFile::encodeName(path).toStdString());
    const QString coffName = QFileInfo(QFile::decodeName(coff.c_str())).fileName();
    std::string error;
    symbols_ = ReadSymbolsFile(coff, &error);
    EndLineStep();
    shownValues_.clear();
    // A new program: the note on an interrupt taken through the CCR mask may come again.
    cpu_.InterruptThroughMask.reset();
    std::string debugError;
    // Source-level information is read from COFF files so far; an ELF file gives its symbols.
    if (!IsElfFile(coff))
        debugInfo_ = ReadCoffDebugInfoFile(coff, &debugError).value_or(DebugInfo{});
    else
        debugInfo_ = DebugInfo{};

    cpu_.Debug.breakpoints.Clear();
    std::unique_ptr<QSettings> store = OpenProfileStore();
    for (uint32_t address : ReadStoredBreakpoints(*store, romPath_))
        cpu_.Debug.breakpoints.Add(address);
    sourceFolders_ = ReadStoredSourceFolders(*store, romPath_);
    watches_.clear();
    for (const QString& watch : ReadStoredWatches(*store, romPath_))
        watches_.push_back(watch.toStdString());
    ResetSources();

    if (symbols_)
        return QStringLiteral("シンボル: %1 から %2 個を読み込みました")
            .arg(coffName)
            .arg(symbols_->All().size());
    if (!QFileInfo::exists(QFile::decodeName(coff.c_str())))
        return QStringLiteral("シンボルなし: %1 がありません").arg(coffName);
    return QStringLiteral("シンボルなし: %1 を読み込めません (%2)")
        .arg(coffName, QString::fromStdString(error));
}

QString DebugSession::InterruptThroughMaskText(uint8_t vector, uint32_t pc) {
    return QStringLiteral("割り込み (ベクタ %1) を CCR の I = 1 のまま受け付けました (PC H'%2)。"
                          "実際のボードでは保留されます。ボードと同じ動作は「実チップ準拠の動作」"
                          "で確かめられます。")
        .arg(vector)
        .arg(QString::number(pc, 16).toUpper().rightJustified(6, u'0'));
}

// The ROM's own breakpoints into the profile: those a gdb client set stay out.
void DebugSession::StoreBreakpoints() {
    if (romPath_.isEmpty()) return;
    std::vector<uint32_t> addresses = cpu_.Debug.breakpoints.Addresses();
    if (foreignBreakpoint_) std::erase_if(addresses, foreignBreakpoint_);
    WriteStoredBreakpoints(*OpenProfileStore(), romPath_, addresses);
}

bool DebugSession::ToggleBreakpoint(uint32_t address) {
    const bool set = cpu_.Debug.breakpoints.Toggle(address);
    StoreBreakpoints();
    return set;
}

QString DebugSession::BreakpointStopText() const {
    return QStringLiteral("ブレークポイント %1 で停止しました")
        .arg(QString::fromStdString(DescribeAddress(cpu_.PC & cpu_.AddressMask, Symbols())));
}

bool DebugSession::ToggleWatchpoint(const DataWatchpoint& watch) {
    return WatchSet().Toggle(BusWatch(cpu_, watch));
}

bool DebugSession::Watching(const DataWatchpoint& watch) const {
    return cpu_.Debug.watches.Contains(BusWatch(cpu_, watch));
}

DataWatchSet& DebugSession::WatchSet() {
    return cpu_.Debug.watches;
}

QString DebugSession::WatchpointStopText() const {
    if (!cpu_.Debug.watchHit) return QString();
    const WatchHit& hit = *cpu_.Debug.watchHit;
    return QStringLiteral("%1で停止しました: %2")
        .arg(hit.write ? QStringLiteral("書き込み") : QStringLiteral("読み出し"),
             QString::fromStdString(DescribeWatchHit(hit, cpu_, Symbols())));
}

void DebugSession::ResetSources() {
    std::vector<std::string> folders;
    for (const QString& folder : sourceFolders_)
        folders.push_back(QFile::encodeName(folder).toStdString());
    sources_ = std::make_unique<SourceFiles>(std::move(folders),
                                             QFile::encodeName(romPath_).toStdString());
}

void DebugSession::AddSourceFolder(const QString& folder) {
    sourceFolders_.removeAll(folder);
    sourceFolders_.prepend(folder);
    if (!romPath_.isEmpty()) {
        std::unique_ptr<QSettings> store = OpenProfileStore();
        WriteStoredSourceFolders(*store, romPath_, sourceFolders_);
    }
    ResetSources();
}

void DebugSession::SetWatches(const std::vector<std::string>& watches) {
    watches_ = watches;
    if (romPath_.isEmpty()) return;
    QStringList texts;
    for (const std::string& watch : watches)
        texts << QString::fromStdString(watch);
    WriteStoredWatches(*OpenProfileStore(), romPath_, texts);
}

bool DebugSession::ToggleLineBreakpoint(int file, uint32_t line) {
    uint32_t actual = line;
    const std::vector<uint32_t> addresses = debugInfo_.AddressesOfLine(file, line, &actual);
    if (addresses.empty()) return false;
    const bool set = LineHasBreakpoint(file, actual);
    if (set) {
        // Also those set on the line's addresses in the disassembly window.
        for (uint32_t address : std::vector<uint32_t>(cpu_.Debug.breakpoints.Addresses())) {
            const DebugLine* entry = debugInfo_.LineAt(address);
            if (entry && entry->address == address && entry->file == file && entry->line == actual)
                cpu_.Debug.breakpoints.Remove(address);
        }
    } else {
        for (uint32_t address : addresses)
            cpu_.Debug.breakpoints.Add(address);
    }
    StoreBreakpoints();
    return !set;
}

bool DebugSession::LineHasBreakpoint(int file, uint32_t line) const {
    for (uint32_t address : cpu_.Debug.breakpoints.Addresses()) {
        const DebugLine* entry = debugInfo_.LineAt(address);
        if (entry && entry->address == address && entry->file == file && entry->line == line)
            return true;
    }
    return false;
}

std::vector<StackFrame> DebugSession::CallStack() const {
    const MachineMemory memory(cpu_);
    return WalkCallStack(CurrentFrame(cpu_), debugInfo_, Symbols(), memory, cpu_.Image.get());
}

std::vector<std::string> DebugSession::BacktraceLines(const std::vector<StackFrame>& frames) const {
    const MachineMemory memory(cpu_);
    return FormatBacktrace(frames, debugInfo_, Symbols(), memory);
}

uint32_t DebugSession::FrameLineAddress(const std::vector<StackFrame>& frames, size_t index) {
    const StackFrame& frame = frames[index];
    // A frame an exception interrupted resumes at its PC; a call returns after the call.
    const bool returnAddress = frame.caller && !(index > 0 && frames[index - 1].interrupted);
    return returnAddress ? frame.registers.pc - 2 : frame.registers.pc;
}

VariablesWindow::Row DebugSession::VariableRow(const StackFrame& frame, const std::string& label,
                                               const std::string& expression,
                                               VariablesWindow::Section section, bool hex) {
    const MachineMemory memory(cpu_);
    const InspectedValue value =
        InspectExpression(expression, debugInfo_, Symbols(), memory, frame.registers, hex);
    const DebugFunction* function =
        frame.function ? frame.function : debugInfo_.FunctionAt(frame.registers.pc);
    // Marks compare like with like: the same expression in the same function, in the same base.
    const std::string key =
        (section == VariablesWindow::Section::Globals || !function ? std::string()
                                                                   : function->name) +
        (hex ? "/x:" : ":") + expression;
    auto shown = shownValues_.find(key);
    VariablesWindow::Row row;
    row.name = label;
    row.type = value.type;
    row.value = value.text;
    row.section = section;
    row.changed = shown != shownValues_.end() && shown->second != value.text;
    row.expression = expression;
    row.expandable = !value.parts.empty();
    row.editable = value.editable;
    row.address = value.address;
    row.size = value.size;
    shownValues_[key] = value.text;
    return row;
}

DebugSession::VariableRows DebugSession::Variables(const StackFrame& frame,
                                                   const std::vector<std::string>& watches,
                                                   bool hex) {
    using Section = VariablesWindow::Section;
    VariableRows rows;
    const uint32_t pc = frame.registers.pc;
    const DebugFunction* function = frame.function ? frame.function : debugInfo_.FunctionAt(pc);
    if (function) {
        for (const DebugVariable& v : function->arguments)
            rows.push_back(VariableRow(frame, v.name, v.name, Section::Frame, hex));
        for (const DebugVariable& v : function->locals)
            if (v.storage == DebugVariable::Storage::Static ||
                (pc >= v.scopeStart && pc < v.scopeEnd))
                rows.push_back(VariableRow(frame, v.name, v.name, Section::Frame, hex));
    }
    for (const DebugVariable& v : debugInfo_.globals)
        rows.push_back(VariableRow(frame, v.name, v.name, Section::Globals, hex));
    for (const std::string& watch : watches)
        rows.push_back(VariableRow(frame, watch, watch, Section::Watches, hex));
    return rows;
}

DebugSession::VariableRows DebugSession::Parts(const StackFrame& frame,
                                               const std::string& expression, bool hex) {
    const MachineMemory memory(cpu_);
    const InspectedValue value =
        InspectExpression(expression, debugInfo_, Symbols(), memory, frame.registers, hex);
    VariableRows rows;
    for (const InspectedValue::Part& part : value.parts)
        rows.push_back(
            VariableRow(frame, part.label, part.expression, VariablesWindow::Section::Frame, hex));
    return rows;
}

std::string DebugSession::Change(const StackFrame& frame, bool innermost,
                                 const std::string& expression, const std::string& value) {
    const MachineMemory memory(cpu_);
    const Assignment assignment =
        AssignExpression(expression, value, debugInfo_, Symbols(), memory, frame.registers);
    if (!assignment.ok) return assignment.error;
    if (assignment.reg >= 0 && !innermost)
        return "A caller's register variable cannot be changed; choose the innermost frame.";
    return StoreAssignment(cpu_, assignment);
}
