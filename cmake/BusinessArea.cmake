# A business area (layer 6): a library of every *.cpp in the calling folder on the layers below it,
# which its public headers derive from, so they link PUBLIC. FORMS names the folder under forms/
# that holds its .ui files, one per form unit. The area adds what else it needs itself, PRIVATE
# unless a public header needs it.
function(qdl_add_area target)
  cmake_parse_arguments(PARSE_ARGV 1 area "" "FORMS" "")
  qdl_add_library(${target})
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  if(area_FORMS)
    set_target_properties(${target} PROPERTIES AUTOUIC ON
                          AUTOUIC_SEARCH_PATHS ${CMAKE_SOURCE_DIR}/forms/${area_FORMS})
  endif()
  target_link_libraries(${target}
    PUBLIC qdl_base qdl_framework_config qdl_framework_sql qdl_framework_data qdl_framework_ui
           qdl_platform_sql Qt6::Widgets Qt6::Core)
endfunction()

# Report layout files of forms/<subsystem> built into `target` as the resources `name`, read as
# ":/forms/<subsystem>/<file>".
function(qdl_add_report_layouts target name subsystem)
  set(folder ${CMAKE_SOURCE_DIR}/forms/${subsystem})
  list(TRANSFORM ARGN PREPEND ${folder}/ OUTPUT_VARIABLE files)
  qt_add_resources(${target} ${name} PREFIX /forms/${subsystem} BASE ${folder} FILES ${files})
endfunction()
