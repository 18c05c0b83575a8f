# Builds H8/3048F firmware (H8/300H, mode 7) with the Debian cross toolchain into Motorola
# S-record files.
#
#   add_firmware(<name> SOURCES <.c/.s files>... [LIBS <firmware libraries>...]
#                [INCLUDES <dirs>...] [CFLAGS <flags>...])
#     Builds ${CMAKE_BINARY_DIR}/firmware/<name>/<name>.mot (and <name>.coff, <name>.map beside
#     it), linked with the runtime: start-up code, vector table, mode 7 linker script, the
#     32-bit arithmetic helpers and the memory block routines. Target: firmware_<name>, part of
#     `all` and of `firmware_images` (every firmware and nothing else). The variable
#     FIRMWARE_<name>_MOT (set in the caller's scope and in the cache, so that directories
#     configured later see it) holds the path of the .mot file. The global property
#     FIRMWARE_NAMES lists every firmware added so far.
#
#   add_firmware_library(<name> SOURCES <.c/.s files>... [INCLUDES <dirs>...] [CFLAGS ...])
#     Builds the static library ${CMAKE_BINARY_DIR}/firmware/lib/lib<name>.a for LIBS above.
#     Target: firmware_lib_<name>.
#
# Sources are compiled with `h8300-hms-gcc -mh -O2 -g` (int is 16 bits; the debugging information
# goes into the .coff file only). Include paths: the
# source's own directory, firmware/ (so "runtime/vectors.h" and "lib/..." resolve) and INCLUDES.

find_program(H8300_GCC h8300-hms-gcc)
find_program(H8300_AR h8300-hms-ar)
find_program(H8300_OBJCOPY h8300-hms-objcopy)
# Not needed for the build; the disassembler's tests compare with it.
find_program(H8300_OBJDUMP h8300-hms-objdump)
if(NOT H8300_GCC OR NOT H8300_AR OR NOT H8300_OBJCOPY)
  message(FATAL_ERROR
    "The H8/300H cross toolchain (h8300-hms-gcc, h8300-hms-ar, h8300-hms-objcopy) was not "
    "found; it builds the firmware. Install the Debian packages gcc-h8300-hms and "
    "binutils-h8300-hms, for example with scripts/setup.")
endif()

get_filename_component(FIRMWARE_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/../firmware ABSOLUTE)
set(FIRMWARE_RUNTIME_DIR ${FIRMWARE_SOURCE_DIR}/runtime)
set(FIRMWARE_LINKER_SCRIPT ${FIRMWARE_RUNTIME_DIR}/h83048f.ld)
# -g puts the debugging information (line table, scopes, variables, types) into the .coff file
# for source-level debugging; the code, and so the .mot file, stays the same.
set(FIRMWARE_CFLAGS -mh -O2 -g -Wall -fno-builtin -ffreestanding)
set(FIRMWARE_RUNTIME_SOURCES
  ${FIRMWARE_RUNTIME_DIR}/start.s
  ${FIRMWARE_RUNTIME_DIR}/vectors.s
  ${FIRMWARE_RUNTIME_DIR}/arith.s
  ${FIRMWARE_RUNTIME_DIR}/string.c)

# Compiles SOURCES into objects under OBJECT_DIR; the object paths go to <out_var>.
function(_firmware_compile out_var object_dir)
  cmake_parse_arguments(PARSE_ARGV 2 ARG "" "" "SOURCES;INCLUDES;CFLAGS")
  # Ninja makes the folders of custom command outputs, Unix Makefiles do not: the compiler
  # cannot create an object in a folder that is not there.
  file(MAKE_DIRECTORY ${object_dir})
  set(objects)
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(source_path ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(source_dir ${source_path} DIRECTORY)
    get_filename_component(source_ext ${source_path} LAST_EXT)
    # Keep the relative path in the object name so that equal file names in different folders
    # do not collide.
    file(RELATIVE_PATH relative ${FIRMWARE_SOURCE_DIR}/.. ${source_path})
    string(REGEX REPLACE "[/.]" "_" object_name ${relative})
    set(object ${object_dir}/${object_name}.o)
    set(includes -I${source_dir} -I${FIRMWARE_SOURCE_DIR})
    foreach(dir IN LISTS ARG_INCLUDES)
      get_filename_component(dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND includes -I${dir})
    endforeach()
    if(source_ext STREQUAL ".c")
      add_custom_command(OUTPUT ${object}
        COMMAND ${H8300_GCC} ${FIRMWARE_CFLAGS} ${ARG_CFLAGS} ${includes}
                -MD -MF ${object}.d -MT ${object} -c ${source_path} -o ${object}
        DEPENDS ${source_path}
        DEPFILE ${object}.d
        COMMENT "Compiling firmware ${relative}"
        VERBATIM)
    elseif(source_ext STREQUAL ".s" OR source_ext STREQUAL ".S")
      add_custom_command(OUTPUT ${object}
        COMMAND ${H8300_GCC} -mh ${includes} -c ${source_path} -o ${object}
        DEPENDS ${source_path}
        COMMENT "Assembling firmware ${relative}"
        VERBATIM)
    else()
      message(FATAL_ERROR "Firmware source ${source}: only .c and .s files are supported")
    endif()
    list(APPEND objects ${object})
  endforeach()
  set(${out_var} ${objects} PARENT_SCOPE)
endfunction()

function(add_firmware_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;INCLUDES;CFLAGS")
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "add_firmware_library(${name}): no SOURCES")
  endif()
  set(lib_dir ${CMAKE_BINARY_DIR}/firmware/lib)
  _firmware_compile(objects ${lib_dir}/${name}.objects
    SOURCES ${ARG_SOURCES} INCLUDES ${ARG_INCLUDES} CFLAGS ${ARG_CFLAGS})
  set(archive ${lib_dir}/lib${name}.a)
  add_custom_command(OUTPUT ${archive}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${archive}
    COMMAND ${H8300_AR} rcs ${archive} ${objects}
    DEPENDS ${objects}
    COMMENT "Archiving firmware library lib${name}.a"
    VERBATIM)
  add_custom_target(firmware_lib_${name} ALL DEPENDS ${archive})
endfunction()

function(add_firmware name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBS;INCLUDES;CFLAGS")
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "add_firmware(${name}): no SOURCES")
  endif()
  set(out_dir ${CMAKE_BINARY_DIR}/firmware/${name})
  _firmware_compile(objects ${out_dir}/objects
    SOURCES ${ARG_SOURCES} INCLUDES ${ARG_INCLUDES} CFLAGS ${ARG_CFLAGS})

  set(archives)
  set(lib_targets)
  foreach(lib IN LISTS ARG_LIBS)
    list(APPEND archives ${CMAKE_BINARY_DIR}/firmware/lib/lib${lib}.a)
    list(APPEND lib_targets firmware_lib_${lib})
  endforeach()

  set(coff ${out_dir}/${name}.coff)
  set(mot ${out_dir}/${name}.mot)
  add_custom_command(OUTPUT ${mot}
    BYPRODUCTS ${coff} ${out_dir}/${name}.map
    COMMAND ${H8300_GCC} -mh -nostdlib -nostartfiles -T ${FIRMWARE_LINKER_SCRIPT}
            -Wl,-Map,${out_dir}/${name}.map -o ${coff} ${objects}
            -Wl,--start-group ${archives} ${FIRMWARE_RUNTIME_OBJECTS} -Wl,--end-group
    COMMAND ${H8300_OBJCOPY} -O srec ${coff} ${mot}
    DEPENDS ${objects} ${archives} ${FIRMWARE_RUNTIME_OBJECTS} ${FIRMWARE_LINKER_SCRIPT}
    COMMENT "Linking firmware ${name}.mot"
    VERBATIM)
  add_custom_target(firmware_${name} ALL DEPENDS ${mot})
  add_dependencies(firmware_${name} firmware_runtime ${lib_targets})
  set_property(GLOBAL APPEND PROPERTY FIRMWARE_TARGETS firmware_${name})
  set(FIRMWARE_${name}_MOT ${mot} PARENT_SCOPE)
  # Also visible in every directory configured later (tests, tools).
  set(FIRMWARE_${name}_MOT ${mot} CACHE INTERNAL "S-record file of firmware ${name}")
  set_property(GLOBAL APPEND PROPERTY FIRMWARE_NAMES ${name})
endfunction()

# The runtime is compiled once, here, and linked into every firmware.
_firmware_compile(FIRMWARE_RUNTIME_OBJECTS ${CMAKE_BINARY_DIR}/firmware/runtime
  SOURCES ${FIRMWARE_RUNTIME_SOURCES})
add_custom_target(firmware_runtime DEPENDS ${FIRMWARE_RUNTIME_OBJECTS})
