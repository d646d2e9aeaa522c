# bookbin on files from which no game can be read: each run must fail, name
# the file in its message and leave the book that was there untouched (no
# temporary file either). Run with -DBOOKBIN=<program> -DWORK=<scratch folder>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/empty.pgn "")
file(WRITE ${WORK}/prose.pgn "These are notes about openings, not games.\n")
file(WRITE ${WORK}/illegal.pgn "[White \"Nowhere\"]\n\n1. Ke5 *\n")
file(WRITE ${WORK}/tagsonly.pgn "[Event \"Notes\"]\n[White \"Nobody\"]\n[Black \"Nobody\"]\n\n*\n")
file(WRITE ${WORK}/good.pgn "[White \"King's Pawn Game\"]\n[Site \"B00\"]\n\n1. e4 *\n")

foreach(bad empty prose illegal tagsonly)
  file(WRITE ${WORK}/book.bin "the old book")
  execute_process(COMMAND ${BOOKBIN} -o ${WORK}/book.bin ${WORK}/good.pgn ${WORK}/${bad}.pgn
                  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
  if(result EQUAL 0)
    message(FATAL_ERROR "${bad}.pgn: bookbin succeeded")
  endif()
  string(FIND "${errors}" "no game read from ${WORK}/${bad}.pgn" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${bad}.pgn: the message does not say no game was read from it:\n${errors}")
  endif()
  string(FIND "${errors}" "cannot write" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${bad}.pgn: the message blames writing:\n${errors}")
  endif()
  file(READ ${WORK}/book.bin book)
  if(NOT book STREQUAL "the old book" OR EXISTS ${WORK}/book.bin.tmp)
    message(FATAL_ERROR "${bad}.pgn: the book was written")
  endif()
endforeach()

# The good file alone builds a book.
execute_process(COMMAND ${BOOKBIN} -o ${WORK}/book.bin ${WORK}/good.pgn RESULT_VARIABLE result)
file(SIZE ${WORK}/book.bin size)
if(NOT result EQUAL 0 OR size LESS 64)
  message(FATAL_ERROR "good.pgn: no book built (${result}, ${size} bytes)")
endif()
