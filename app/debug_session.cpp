#include "app/debug_session.h"

#include "app/app_settings.h"
#include "core/h83048f.h"
#include "debugger/code_location.h"
#include "debugger/coff_symbols.h"
#include "debugger/machine_memory.h"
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
    const std::string coff = CoffPathBeside(QFile::encodeName(path).toStdString());
    const QString coffName = QFileInfo(QFile::decodeName(coff.c_str())).fileName();
    std::string error;
    symbols_ = ReadCoffSymbolsFile(coff, &error);
    EndLineStep();
    shownValues_.clear();
    std::string debugError;
    debugInfo_ = ReadCoffDebugInfoFile(coff, &debugError).value_or(DebugInfo{});

    cpu_.Debug.breakpoints.Clear();
    std::unique_ptr<QSettings> store = OpenProfileStore();
    for (uint32_t address : ReadStoredBreakpoints(*store, romPath_))
        cpu_.Debug.breakpoints.Add(address);
    sourceFolders_ = ReadStoredSourceFolders(*store, romPath_);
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

bool DebugSession::ToggleBreakpoint(uint32_t address) {
    const bool set = cpu_.Debug.breakpoints.Toggle(address);
    if (!romPath_.isEmpty()) {
        std::unique_ptr<QSettings> store = OpenProfileStore();
        WriteStoredBreakpoints(*store, romPath_, cpu_.Debug.breakpoints.Addresses());
    }
    return set;
}

QString DebugSession::BreakpointStopText() const {
    return QStringLiteral("ブレークポイント %1 で停止しました")
        .arg(QString::fromStdString(DescribeAddress(cpu_.PC & cpu_.AddressMask, Symbols())));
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
    if (!romPath_.isEmpty()) {
        std::unique_ptr<QSettings> store = OpenProfileStore();
        WriteStoredBreakpoints(*store, romPath_, cpu_.Debug.breakpoints.Addresses());
    }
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

std::vector<VariablesWindow::Row> DebugSession::Variables(const StackFrame& frame) {
    const MachineMemory memory(cpu_);
    std::vector<VariablesWindow::Row> rows;
    auto add = [&](const DebugVariable& v, const std::string& scope, bool global) {
        const EvaluationResult value =
            EvaluateExpression(v.name, debugInfo_, Symbols(), memory, frame.registers);
        const std::string key = scope + ":" + v.name;
        auto shown = shownValues_.find(key);
        const bool changed = shown != shownValues_.end() && shown->second != value.text;
        shownValues_[key] = value.text;
        rows.push_back({v.name, debugInfo_.TypeName(v.type), value.text, global, changed});
    };
    const uint32_t pc = frame.registers.pc;
    const DebugFunction* function = frame.function ? frame.function : debugInfo_.FunctionAt(pc);
    if (function) {
        for (const DebugVariable& v : function->arguments)
            add(v, function->name, false);
        for (const DebugVariable& v : function->locals)
            if (v.storage == DebugVariable::Storage::Static ||
                (pc >= v.scopeStart && pc < v.scopeEnd))
                add(v, function->name, false);
    }
    for (const DebugVariable& v : debugInfo_.globals)
        add(v, std::string(), true);
    return rows;
}
