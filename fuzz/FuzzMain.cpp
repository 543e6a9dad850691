// The entry points libFuzzer calls: the target is chosen once by the name the executable was
// started under (fuzz_<target>); "fuzz_seeds FOLDER" writes the seed corpora and exits.
#include "FuzzSupport.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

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
