# One static program against musl, for any Linux and for Alpine: clang for x86_64-linux-musl,
# with musl's headers and libc.a from Debian's musl-dev, linked by lld. The program needs
# nothing of the C++ runtime, so of libstdc++ it takes the headers alone. It is the program
# people download, so it is hardened as Debian's flags harden the package: a static PIE (its
# addresses random at every start; rcrt1.o relocates it itself) with the stack protector.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET x86_64-linux-musl)
execute_process(COMMAND clang++ -print-resource-dir OUTPUT_VARIABLE clang_resources
                OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND g++ -dumpversion OUTPUT_VARIABLE gcc_version OUTPUT_STRIP_TRAILING_WHITESPACE)
set(musl_lib /usr/lib/x86_64-linux-musl)
# libstdc++'s headers come first, since they include the C headers after themselves; then
# musl's, then the compiler's own. libstdc++'s configuration asks which glibc it has.
set(CMAKE_CXX_FLAGS_INIT
    "-fPIE -fstack-protector-strong -nostdinc -include ${CMAKE_CURRENT_LIST_DIR}/musl_glibcxx.h \
-isystem /usr/include/c++/${gcc_version} \
-isystem /usr/include/x86_64-linux-gnu/c++/${gcc_version} \
-isystem /usr/include/x86_64-linux-musl -isystem ${clang_resources}/include")
# lld takes archives in any order, so the C library (and libgcc, for the few helpers a compiler
# may call; it needs no C library) can come before the objects. crtn.o ends the link.
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-fuse-ld=lld -static-pie -Wl,-z,relro,-z,now -nostdlib -Wno-unused-command-line-argument \
${musl_lib}/rcrt1.o ${musl_lib}/crti.o -L${musl_lib} -lc \
/usr/lib/gcc/x86_64-linux-gnu/${gcc_version}/libgcc.a")
set(CMAKE_CXX_STANDARD_LIBRARIES_INIT ${musl_lib}/crtn.o)
set(CMAKE_FIND_ROOT_PATH /usr/lib/x86_64-linux-musl)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
