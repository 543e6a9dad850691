// The entry points libFuzzer calls: the target is chosen once by the name the executable was
// started under (fuzz_<target>); "fuzz_seeds FOLDER" writes the seed corpora and exits.
#include "FuzzSupport.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/auxv.h>

namespace {

std::map<std::string, fuzz::TargetFunction>& targets()
{
    static auto* registered = new std::map<std::string, fuzz::TargetFunction>;
    return *registered;
}

fuzz::TargetFunction gTarget = nullptr;

} // namespace

bool fuzz::registerTarget(const char* name, TargetFunction function)
{
    targets()[name] = function;
    return true;
}

// The address sanitizer's defaults for the readers' targets (fuzz_read_*): an allocation keeps the
// two innermost frames of its stack instead of 30. Their inputs make many short texts, and
// unwinding and storing each one's stack took a quarter of their time. Every fault is still found
// and reported with its own full stack; only the "allocated by" and "freed by" stacks of a report
// are short: run the finding again with ASAN_OPTIONS=malloc_context_size=30 (the environment
// overrides these defaults) to see them whole. Called while the sanitizer starts, before the C
// library has set the program's name up: the name comes from the path the program was started
// by, which the loader keeps from the start.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    const char* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    for (const char* p = name; p && *p; ++p)
        if (*p == '/')
            name = p + 1;
    const char prefix[] = "fuzz_read_";
    for (size_t i = 0; i + 1 < sizeof prefix; ++i)
        if (!name || name[i] != prefix[i])
            return "";
    return "malloc_context_size=2";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const char* path = (*argv)[0];
    const char* slash = std::strrchr(path, '/');
    std::string name = slash ? slash + 1 : path;
    if (name.rfind("fuzz_", 0) == 0)
        name.erase(0, 5);
    if (name == "seeds") {
        if (*argc != 2) {
            std::fprintf(stderr, "usage: fuzz_seeds FOLDER\n");
            std::exit(2);
        }
        std::exit(fuzz::writeSeedCorpus(QString::fromLocal8Bit((*argv)[1])) ? 0 : 1);
    }
    const auto it = targets().find(name);
    if (it == targets().end()) {
        std::fprintf(stderr, "fuzz: no target \"%s\"; start this program as fuzz_<target>, one of:", name.c_str());
        for (const auto& [known, function] : targets())
            std::fprintf(stderr, " %s", known.c_str());
        std::fprintf(stderr, "\n");
        std::exit(2);
    }
    gTarget = it->second;
    fuzz::startProgram();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return gTarget(data, size);
}
