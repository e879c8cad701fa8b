# Everything that ships beside the executable in Resources/.
set(QV_TEMPLATE_DB ${QV_RESOURCES_DIR}/Quorvanta.sqlite)
set(QV_SQLITE_SCRIPT ${CMAKE_SOURCE_DIR}/resources/sql/CreateSQLite.sql)

# The template database is built from its script into a temporary file that
# replaces the old one only when the script ran through.
add_custom_command(
  OUTPUT ${QV_TEMPLATE_DB}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_RESOURCES_DIR}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${QV_TEMPLATE_DB}.tmp
  COMMAND ${SQLITE3_EXECUTABLE} -bail ${QV_TEMPLATE_DB}.tmp < ${QV_SQLITE_SCRIPT}
  COMMAND ${CMAKE_COMMAND} -E rename ${QV_TEMPLATE_DB}.tmp ${QV_TEMPLATE_DB}
  DEPENDS ${QV_SQLITE_SCRIPT}
  COMMENT "Building the template database"
  VERBATIM)

set(QV_SHIPPED_SCRIPTS)
foreach(script CreateMySQL.sql CreateMSSQL.sql)
  add_custom_command(
    OUTPUT ${QV_RESOURCES_DIR}/${script}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/resources/sql/${script} ${QV_RESOURCES_DIR}/${script}
    DEPENDS ${CMAKE_SOURCE_DIR}/resources/sql/${script}
    VERBATIM)
  list(APPEND QV_SHIPPED_SCRIPTS ${QV_RESOURCES_DIR}/${script})
endforeach()

add_custom_target(quorvanta_resources ALL DEPENDS ${QV_TEMPLATE_DB} ${QV_SHIPPED_SCRIPTS})
