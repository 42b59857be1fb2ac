# One fuzz target for a bounded time (FUZZ_SECONDS in the environment, 30 by
# default) on a fresh copy of its stored corpus: new inputs go to
# WORK/corpus-TARGET, a finding to WORK/findings/TARGET-* and fails the test.
#   cmake -DFUZZER=... -DTARGET=... -DCORPUS=... -DWORK=... -P run_fuzzer.cmake
set(seconds 30)
if(DEFINED ENV{FUZZ_SECONDS})
  set(seconds $ENV{FUZZ_SECONDS})
endif()
set(work_corpus ${WORK}/corpus-${TARGET})
set(log ${WORK}/${TARGET}.log)
file(REMOVE_RECURSE ${work_corpus})
file(GLOB old_findings ${WORK}/findings/${TARGET}-*)
if(old_findings)
  file(REMOVE ${old_findings})
endif()
file(MAKE_DIRECTORY ${work_corpus} ${WORK}/findings)
execute_process(
  COMMAND ${FUZZER} -max_total_time=${seconds} -print_final_stats=1
          -artifact_prefix=${WORK}/findings/${TARGET}- ${work_corpus} ${CORPUS}
  RESULT_VARIABLE result OUTPUT_FILE ${log} ERROR_FILE ${log})
file(READ ${log} output)
# libFuzzer's progress lines carry the coverage reached; the last one counts.
string(REGEX MATCHALL "#[0-9]+[ \t]+[A-Z]+[ \t]+cov: [0-9]+ ft: [0-9]+" progress "${output}")
list(POP_BACK progress last)
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" runs "${output}")
message("${TARGET}: ${seconds} s; ${last}; ${runs}")
if(NOT result EQUAL 0)
  # The end of the log, where libFuzzer says what it found.
  string(LENGTH "${output}" length)
  set(from 0)
  if(length GREATER 3000)
    math(EXPR from "${length} - 3000")
  endif()
  string(SUBSTRING "${output}" ${from} -1 tail)
  message(FATAL_ERROR "${TARGET}: a finding (${result}), see ${log} and ${WORK}/findings/\n${tail}")
endif()
