/*
 * Exits 0 only if parsing, the perfect-number test, formatting and the nesting bound agree.
 */
#include "platform/convert.h"
#include "search/perfect.h"
#include "search/run.h"

#include <cstdio>

int main() {
    const bool ok = is_perfect(StrToInt("8128")) == 8128 && IntToStr(-7) == "-7" &&
                    max_nested_runs > 0;
    std::puts(ok ? "ok" : "wrong");
    return ok ? 0 : 1;
}
