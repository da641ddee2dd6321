# QUORVEL_SANITIZE=ON builds every target of the project with AddressSanitizer (with its leak
# checker) and UndefinedBehaviorSanitizer; any undefined behaviour ends the program. Included
# before the first target, so that each library, test, benchmark and the program get it.
# `make test-sanitize` builds so into build-sanitize/ and runs the suite (scripts/sanitizer/).
option(QUORVEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(QUORVEL_SANITIZE)
    set(QUORVEL_SANITIZE_FLAGS
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    # The checks' code hides from GCC which paths set a value: at -O1 it then warns that values
    # may be used uninitialized where they are not (an engaged std::optional<QString>), and
    # CI's -Werror would end the build. The plain build keeps the warning.
    add_compile_options(${QUORVEL_SANITIZE_FLAGS} -Wno-maybe-uninitialized)
    add_link_options(${QUORVEL_SANITIZE_FLAGS})
endif()
