# The text catalogues are generated from the translator's table, texts.tsv.
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(MORVA_L10N_GENERATED_ROOT ${CMAKE_CURRENT_BINARY_DIR}/generated)
set(l10n_out ${MORVA_L10N_GENERATED_ROOT}/ui/l10n)
set(l10n_outputs ${l10n_out}/app_localizations.h ${l10n_out}/app_localizations.cpp)
foreach(language en ru tr)
  list(APPEND l10n_outputs
    ${l10n_out}/app_localizations_${language}.h ${l10n_out}/app_localizations_${language}.cpp)
endforeach()

add_custom_command(
  OUTPUT ${l10n_outputs}
  COMMAND Python3::Interpreter ${CMAKE_CURRENT_LIST_DIR}/generate_localizations.py
          --table ${CMAKE_CURRENT_LIST_DIR}/texts.tsv --out ${l10n_out}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/generate_localizations.py ${CMAKE_CURRENT_LIST_DIR}/texts.tsv
  COMMENT "Generating the text catalogues from texts.tsv"
  VERBATIM)
# Consumers of morva_ui include the generated headers, so they wait for them too.
add_custom_target(morva_l10n_generated DEPENDS ${l10n_outputs})
add_dependencies(morva_ui morva_l10n_generated)

target_sources(morva_ui PRIVATE ${l10n_outputs})
target_include_directories(morva_ui PUBLIC ${MORVA_L10N_GENERATED_ROOT})
