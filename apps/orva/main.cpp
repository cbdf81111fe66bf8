// orva: the command-line front end of the emulated desktop.
#include <orvaomem.h>

#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

int usage(FILE* out) {
    std::fputs(
        "usage: orva COMMAND\n"
        "  selfcheck    check that the libraries of this build work\n"
        "  --version    print the version\n"
        "  --help       print this help\n",
        out);
    return out == stdout ? 0 : 2;
}

bool check(const char* what, bool ok) {
    std::fprintf(stderr, "%-40s %s\n", what, ok ? "ok" : "FAILED");
    return ok;
}

// A short round trip through each library that exists so far.
int selfcheck() {
    bool ok = check("memory manager starts", OMEMLIBSTART() && OMEMCLIENTREGISTER());
    LPVOID block = OMEMALLOC(10, FALSE, TRUE);
    ok &= check("memory manager allocates exact sizes", block != nullptr && OMEMSIZE(block) == 10);
    ok &= check("memory manager resizes", OMEMREALLOC(&block, 100, TRUE) && OMEMSIZE(block) == 100);
    ok &= check("memory manager frees", OMEMFREE(block) == nullptr && !OMEMISBLOCK(block));
    OMEMCLIENTRELEASE();
    OMEMLIBSTOP();
    std::fprintf(stderr, "selfcheck %s\n", ok ? "passed" : "failed");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage(stderr);
    const std::string_view command = argv[1];
    if (command == "--version") {
        std::printf("orva %s\n", ORVA_VERSION);
        return 0;
    }
    if (command == "--help" || command == "-h") return usage(stdout);
    if (command == "selfcheck") return selfcheck();
    std::fprintf(stderr, "orva: unknown command '%s'\n", argv[1]);
    return usage(stderr);
}
