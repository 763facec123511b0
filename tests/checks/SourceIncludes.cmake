# Fails when a file under src/ includes a header that is neither the C++
# standard library's nor the project's own (engine/ or src/): third-party
# libraries are reached only through the engine.
#   cmake -DROOT=<source dir> -P SourceIncludes.cmake
cmake_minimum_required(VERSION 3.25)
set(STANDARD_HEADERS
  algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
  cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
  csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
  exception execution expected filesystem format forward_list fstream functional future
  initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
  memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
  scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
  stop_token streambuf string string_view syncstream system_error thread tuple type_traits typeindex
  typeinfo unordered_map unordered_set utility valarray variant vector version)

file(GLOB_RECURSE SOURCES "${ROOT}/src/*.cpp" "${ROOT}/src/*.hpp")
set(FAULTS "")
foreach(source ${SOURCES})
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
  get_filename_component(here "${source}" DIRECTORY)
  foreach(line ${lines})
    if(NOT line MATCHES "#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(header "${CMAKE_MATCH_2}")
    if(CMAKE_MATCH_1 STREQUAL "<" AND header IN_LIST STANDARD_HEADERS)
      continue()
    endif()
    if(header MATCHES "^engine/" AND EXISTS "${ROOT}/${header}")
      continue()
    endif()
    if(EXISTS "${ROOT}/src/${header}" OR EXISTS "${here}/${header}")
      continue()
    endif()
    file(RELATIVE_PATH name "${ROOT}" "${source}")
    string(APPEND FAULTS "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(FAULTS)
  message(FATAL_ERROR "Files under src/ include headers that are neither standard nor the project's;"
                      " reach the library through engine/ instead:${FAULTS}")
endif()
