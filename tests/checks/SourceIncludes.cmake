# Fails when a file under src/ includes a header that is neither the C++
# standard library's nor the project's own (engine/ or src/): third-party
# libraries are reached only through the engine. The library (src/nkquarnlibrary,
# src/nkskeleton) includes no header of the game (the rest of src/).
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
set(GAME_INCLUDES "")
foreach(source ${SOURCES})
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
  get_filename_component(here "${source}" DIRECTORY)
  file(RELATIVE_PATH name "${ROOT}" "${source}")
  set(in_library FALSE)
  if(name MATCHES "^src/(nkquarnlibrary|nkskeleton)/")
    set(in_library TRUE)
  endif()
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
    if(EXISTS "${here}/${header}")
      set(resolved "${here}/${header}")
    elseif(EXISTS "${ROOT}/src/${header}")
      set(resolved "${ROOT}/src/${header}")
    else()
      string(APPEND FAULTS "\n  ${name}: ${line}")
      continue()
    endif()
    file(RELATIVE_PATH resolved "${ROOT}" "${resolved}")
    if(in_library AND NOT resolved MATCHES "^src/(nkquarnlibrary|nkskeleton)/")
      string(APPEND GAME_INCLUDES "\n  ${name}: ${line}")
    endif()
  endforeach()
endforeach()
if(FAULTS OR GAME_INCLUDES)
  if(FAULTS)
    message(SEND_ERROR "Files under src/ include headers that are neither standard nor the project's;"
                       " reach the library through engine/ instead:${FAULTS}")
  endif()
  if(GAME_INCLUDES)
    message(SEND_ERROR "Files of the library (src/nkquarnlibrary, src/nkskeleton) include game headers;"
                       " take what they need from their parameters or a library setting:${GAME_INCLUDES}")
  endif()
  message(FATAL_ERROR "The source includes break the layers")
endif()
