# The Debian package (make package: scripts/package.sh): what `cmake --install` puts under the
# prefix, with the copyright and changelog Debian asks for, the dependencies read from the
# binaries (dpkg-shlibdeps) and the binaries stripped.
set(ESTOQUE_MAINTAINER "Mantenedores do estoque <maintainers@users.noreply.c-seed-f3840d88.example>"
    CACHE STRING "The package's maintainer, as Debian writes it")

# Debian's changelog names the version; the one of the project must be its latest entry.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/package/changelog latest LIMIT_COUNT 1)
if(NOT latest MATCHES "^estoque \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "cmake/package/changelog must begin with an entry for version ${PROJECT_VERSION}")
endif()
set(changelog ${PROJECT_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${changelog}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
                   COMMAND gzip -9n -c ${CMAKE_CURRENT_LIST_DIR}/package/changelog > ${changelog}
                   DEPENDS ${CMAKE_CURRENT_LIST_DIR}/package/changelog VERBATIM)
add_custom_target(estoque_changelog ALL DEPENDS ${changelog})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/package/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME estoque)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ESTOQUE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "controle de estoque para uma loja pequena")
set(CPACK_PACKAGE_DESCRIPTION
    "Controle de estoque em português para uma loja pequena, numa tela de 85\n"
    "colunas por 25 linhas (terminal de texto ou janela gráfica): cadastros de\n"
    "mercadorias, fornecedores, clientes e funcionários, notas de entrada e de\n"
    "saída lançadas contra o estoque, contas de clientes, notas fiscais de\n"
    "balcão, recibos, orçamentos e relatórios impressos.\n"
    "Várias estações trabalham na mesma pasta de tabelas dBASE III: na mesma\n"
    "máquina, por SSH ou numa pasta de rede com travas de registro.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups, openssh-server")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
