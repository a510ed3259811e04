#include "platform/convert.h"
#include "search/perfect.h"
#include "search/run.h"

#include <cstdio>

int main() {
    const bool ok = is_perfect(StrToInt("8128")) == 8128 && IntToStr(-7) == "-7" &&
                    result_line_insert("", "6") == "6\n";
    std::puts(ok ? "ok" : "wrong");
    return ok ? 0 : 1;
}
