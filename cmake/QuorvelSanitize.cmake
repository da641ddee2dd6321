# QUORVEL_SANITIZE=ON builds every target of the project with AddressSanitizer (with its leak
# checker) and UndefinedBehaviorSanitizer; any undefined behaviour ends the program. Included
# before the first target, so that each library, test, benchmark and the program get it.
# `make test-sanitize` builds so into build-sanitize/ and runs the suite (scripts/sanitizer/).
option(QUORVEL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(QUORVEL_SANITIZE)
    set(QUORVEL_SANITIZE_FLAGS
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_compile_options(${QUORVEL_SANITIZE_FLAGS})
    add_link_options(${QUORVEL_SANITIZE_FLAGS})
endif()
