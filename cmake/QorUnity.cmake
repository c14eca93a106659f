# The libraries and programs are compiled a few source files to a unit, as the
# test programs are: most of a source file's compile time is its headers
# (the engine's own and the standard library's), which a merged unit reads
# once for several files. CI builds everything from scratch three times, so
# this is most of its build time.
#
# Files whose file-local names (an instance accessor `Me`, constants, helper
# types) clash with another file's of the same target are compiled on their
# own: QOR_SOURCES_ALONE (QorSourcesAlone.cmake). A new clash shows as a
# "redefinition" or "ambiguous" error in a unity_<n>_cxx.cxx file; add the file
# named in it there.
#
# qor_unity_targets() is called once every target exists.
option(QOR_UNITY "Compile the libraries and programs several source files to a unit" ON)

function(qor_unity_targets)
  if(NOT QOR_UNITY)
    return()
  endif()
  qor_collect_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    # The test programs choose their own units (QorTargets.cmake).
    get_target_property(unity ${target} UNITY_BUILD)
    if(unity)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      qor_alone_path(alone ${source} ${source_dir})
      if(alone)
        set_source_files_properties(${alone} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()
