#include "adt/adt_callstack.h"

#include "adt/adt_filepath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <elfutils/libdw.h>
#include <elfutils/libdwfl.h>
#include <unistd.h>
#include <unwind.h>

namespace adt {

namespace {

_Unwind_Reason_Code collectFrame(_Unwind_Context* context, void* arg)
{
    auto* frames = static_cast<Array<void*>*>(arg);
    int beforeInstruction = 0;
    uintptr_t ip = _Unwind_GetIPInfo(context, &beforeInstruction);
    if (ip == 0)
        return _URC_END_OF_STACK;
    // A return address points after the call; one byte back lands in the call itself.
    if (!beforeInstruction)
        --ip;
    try {
        frames->pushBack(reinterpret_cast<void*>(ip));
    } catch (...) {
        return _URC_END_OF_STACK;
    }
    return _URC_NO_REASON;
}

class Symbolizer {
public:
    Symbolizer()
    {
        static const Dwfl_Callbacks standard = {
            dwfl_linux_proc_find_elf, dwfl_standard_find_debuginfo, nullptr, nullptr,
        };
        // With debuginfod servers configured the standard search downloads missing debug
        // files, which would stall whoever is logging; then only local files are used.
        static const Dwfl_Callbacks localOnly = {
            dwfl_linux_proc_find_elf, dwfl_build_id_find_debuginfo, nullptr, nullptr,
        };
        const char* servers = getenv("DEBUGINFOD_URLS");
        _dwfl = dwfl_begin(servers && *servers ? &localOnly : &standard);
        if (!_dwfl)
            return;
        dwfl_report_begin(_dwfl);
        int reported = dwfl_linux_proc_report(_dwfl, getpid());
        int ended = dwfl_report_end(_dwfl, nullptr, nullptr);
        if (reported < 0 || ended != 0) {
            dwfl_end(_dwfl);
            _dwfl = nullptr;
        }
    }
    ~Symbolizer()
    {
        if (_dwfl)
            dwfl_end(_dwfl);
    }
    Symbolizer(const Symbolizer&) = delete;
    Symbolizer& operator=(const Symbolizer&) = delete;

    void appendFrame(void* address, StringBuffer& out) const
    {
        if (!_dwfl) {
            char text[17];
            snprintf(text, sizeof text, "%16p", address);
            out.Append(text);
            return;
        }
        auto addr = reinterpret_cast<Dwarf_Addr>(address);
        Dwfl_Module* module = dwfl_addrmodule(_dwfl, addr);
        if (!module)
            return;
        const char* moduleName = dwfl_module_info(module, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        if (moduleName) {
            FilePath name(moduleName);
            name.ExtractName();
            out << name.c_str() << ": ";
        }
        if (const char* symbol = dwfl_module_addrname(module, addr)) {
            int status = 0;
            char* demangled = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
            out << (demangled && status == 0 ? demangled : symbol);
            free(demangled);
        }
        appendSourcePosition(module, addr, out);
    }

private:
    static void appendSourcePosition(Dwfl_Module* module, Dwarf_Addr addr, StringBuffer& out)
    {
        Dwarf_Addr bias = 0;
        Dwarf_Die* cu = dwfl_module_addrdie(module, addr, &bias);
        Dwarf_Line* line = cu ? dwarf_getsrc_die(cu, addr - bias) : nullptr;
        // Without address ranges the unit is not found directly: ask the units in turn.
        for (Dwarf_Die* next = cu; !line;) {
            next = dwfl_module_nextcu(module, next, &bias);
            if (!next)
                break;
            line = dwarf_getsrc_die(next, addr - bias);
        }
        if (!line)
            return;
        out << " [";
        if (const char* file = dwarf_linesrc(line, nullptr, nullptr))
            out << file << ' ';
        int lineNo = 0;
        dwarf_lineno(line, &lineNo);
        out << ": " << lineNo;
        int column = 0;
        if (dwarf_linecol(line, &column) == 0 && column != 0)
            out << " col: " << column;
        out << ']';
    }

    Dwfl* _dwfl = nullptr;
};

} // namespace

CallStack::CallStack()
{
    frames.reserve(64);
    _Unwind_Backtrace(collectFrame, &frames);
}

CallStack::CallStack(unsigned) {}

void CallStack::dump(int skip, StringBuffer& out, const char* prefix) const
{
    if (skip < 2)
        skip = 2;
    size_t count = frames.count();
    if (count == 0 || static_cast<size_t>(skip) >= count - 1)
        return;
    Symbolizer symbolizer;
    for (size_t i = static_cast<size_t>(skip); i < count - 1; ++i) {
        out << '\n';
        if (prefix)
            out.Append(prefix);
        symbolizer.appendFrame(frames[i], out);
    }
}

void InitExceptionCallstackSystem() {}

} // namespace adt
