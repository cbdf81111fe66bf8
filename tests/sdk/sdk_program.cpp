// A program written against the installed SDK: it starts the memory manager and uses a block.
#include <orvaomem.h>
#include <windows.h>

#include <cstdio>
#include <cstring>

int main() {
    if (!OMEMLIBSTART() || !OMEMCLIENTREGISTER()) return 1;
    LPVOID block = OMEMALLOC(42, FALSE, TRUE);
    if (block == nullptr || OMEMSIZE(block) != 42 || !OMEMISUSABLEPOINTER(block)) return 1;
    std::strcpy(static_cast<char*>(block), "installed");
    if (!OMEMREALLOC(&block, 100, TRUE) || std::strcmp(static_cast<char*>(block), "installed") != 0) return 1;
    RECT r = {1, 2, 3, 4};
    const LPARAM packed = MAKELPARAM(r.left, r.bottom);
    OMEMFREE(block);
    OMEMCLIENTRELEASE();
    OMEMLIBSTOP();
    std::printf("sdk program ran\n");
    return LOWORD(packed) == 1 && HIWORD(packed) == 4 ? 0 : 1;
}
