# Builds the f2c run-time library for 32-bit Windows from Debian's libf2c2
# source: cmake -DTARBALL=... -DWORK=... -DCC=... -DAR=... -DOUTPUT=... -P build_libf77.cmake
# The library's object list is taken from its own makefile.u (the default set,
# without the INTEGER*8 routines).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(ARCHIVE_EXTRACT INPUT ${TARBALL} DESTINATION ${WORK})
file(GLOB source_dir LIST_DIRECTORIES true ${WORK}/libf2c2-*)
if(NOT IS_DIRECTORY "${source_dir}")
    message(FATAL_ERROR "libf77: no libf2c2 source in ${TARBALL}")
endif()

# The headers the makefile would make; arith.h is what arithchk reports for the
# IEEE little-endian x86 (it cannot run here: the target is another machine).
configure_file(${source_dir}/f2c.h0 ${source_dir}/f2c.h COPYONLY)
configure_file(${source_dir}/signal1.h0 ${source_dir}/signal1.h COPYONLY)
configure_file(${source_dir}/sysdep1.h0 ${source_dir}/sysdep1.h COPYONLY)
file(WRITE ${source_dir}/arith.h
     "#define IEEE_8087\n#define Arith_Kind_ASL 1\n#define Double_Align\n"
     "#define QNaN0 0x0\n#define QNaN1 0xfff80000\n")

file(READ ${source_dir}/makefile.u makefile)
string(REGEX REPLACE "\\\\\n" " " makefile "${makefile}")
set(objects "")
foreach(group MISC POW CX DCX REAL DBL INT HALF CMP EFL CHAR I77 TIME)
    string(REGEX MATCH "\n${group} =([^\n]*)" line "${makefile}")
    if(NOT line)
        message(FATAL_ERROR "libf77: makefile.u has no ${group} list")
    endif()
    string(REGEX MATCHALL "[A-Za-z0-9_]+\\.o" names "${CMAKE_MATCH_1}")
    list(APPEND objects ${names})
endforeach()

set(built "")
foreach(object ${objects})
    string(REGEX REPLACE "\\.o$" ".c" source ${object})
    execute_process(
        COMMAND ${CC} -c -O2 -DSkip_f2c_Undefs -DNON_UNIX_STDIO -DMSDOS ${source} -o ${object}
        WORKING_DIRECTORY ${source_dir} RESULT_VARIABLE rc ERROR_VARIABLE errors)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "libf77: ${source} does not compile:\n${errors}")
    endif()
    list(APPEND built ${object})
endforeach()
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${AR} rcs ${OUTPUT} ${built} WORKING_DIRECTORY ${source_dir}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "libf77: cannot write ${OUTPUT}")
endif()
