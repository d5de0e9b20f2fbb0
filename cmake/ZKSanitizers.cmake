# Instrumented builds. Each wants a build folder of its own (tools/run_tests keeps build-asan,
# build-tsan and build-fuzz beside build):
#   -DZK_SANITIZE=address  AddressSanitizer with UndefinedBehaviorSanitizer; the first report ends
#                          the program (nothing recovers), leaks included.
#   -DZK_SANITIZE=thread   ThreadSanitizer; the first race ends the program.
#   -DZK_FUZZ=ON           the libFuzzer targets under fuzz/ (clang only), everything built with
#                          ASan+UBSan and the fuzzer's coverage.
# The test programs get the matching run-time options from ZK_SANITIZER_ENV, the end-to-end tests
# from ZK_E2E_SANITIZER_ENV (see tests/).
set(ZK_SANITIZE "" CACHE STRING "Sanitizers to build with: address (ASan+UBSan) or thread (TSan)")
set_property(CACHE ZK_SANITIZE PROPERTY STRINGS "" address thread)
option(ZK_FUZZ "Build the libFuzzer targets under fuzz/ (needs clang; implies ZK_SANITIZE=address)" OFF)

if(ZK_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT CMAKE_C_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "ZK_FUZZ needs clang: configure with -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
  endif()
  if(ZK_SANITIZE STREQUAL "thread")
    message(FATAL_ERROR "ZK_FUZZ runs under ASan+UBSan; it cannot be combined with ZK_SANITIZE=thread")
  endif()
  set(ZK_SANITIZE address CACHE STRING "" FORCE)
endif()

set(ZK_SANITIZER_ENV)
set(ZK_E2E_SANITIZER_ENV)
set(ZK_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/tools/sanitizers/lsan.supp)
if(ZK_SANITIZE STREQUAL "address")
  set(flags -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${flags})
  add_link_options(${flags})
  # The interpreter allocates through malloc in this build (see ZKExtPythonManager), so that the
  # leak checker sees every object it holds; its own start-up allocations are suppressed.
  add_compile_definitions(ZK_PYTHON_USES_MALLOC=1)
  set(ZK_SANITIZER_ENV
    "ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1"
    "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1"
    "LSAN_OPTIONS=suppressions=${ZK_LSAN_SUPPRESSIONS}:print_suppressions=0")
  # The end-to-end tests run the real window: SDL loads the X11 and D-Bus libraries at run time and
  # unloads them at the end, and what they keep for themselves (from modules gone by the time of
  # the leak check, so not even nameable) would be reported as ours. Their leak check is off; the
  # whole application's own leaks are checked headless by zk_app_tests.
  set(ZK_E2E_SANITIZER_ENV ${ZK_SANITIZER_ENV})
  list(TRANSFORM ZK_E2E_SANITIZER_ENV REPLACE "detect_leaks=1" "detect_leaks=0")
elseif(ZK_SANITIZE STREQUAL "thread")
  set(flags -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${flags})
  add_link_options(${flags})
  set(ZK_SANITIZER_ENV "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1")
  set(ZK_E2E_SANITIZER_ENV ${ZK_SANITIZER_ENV})
elseif(NOT ZK_SANITIZE STREQUAL "")
  message(FATAL_ERROR "ZK_SANITIZE is address, thread or empty, not '${ZK_SANITIZE}'")
endif()

if(ZK_FUZZ)
  # Coverage for every library; the fuzzer's own main comes with each target (fuzz/).
  add_compile_options(-fsanitize=fuzzer-no-link)
  add_compile_definitions(ZK_FUZZING=1)
endif()
