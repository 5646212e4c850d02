# Include roots: a folder's headers are included by the folder's name
# ("model/body_table.h"), and only by the targets that link the folder's
# target.
#
# kretsora_include_folders(<target> <PUBLIC|PRIVATE|INTERFACE> <folder>...)
# gives the target (and with PUBLIC or INTERFACE whoever links it) an include
# root of its own for each folder: build/include/<folder, "/" as "_">, which
# holds nothing but a link named like the folder to the folder itself. A
# header of a folder whose target is not linked is then not found, and its
# include fails to compile. (A compiler's message about such a header names
# it by its path through the link, which is the same file.)
set(KRETSORA_INCLUDE_ROOTS ${CMAKE_BINARY_DIR}/include)

function(kretsora_include_folders target scope)
  foreach(folder IN LISTS ARGN)
    kretsora_include_root(${folder} root)
    target_include_directories(${target} ${scope} ${root})
  endforeach()
endfunction()

# kretsora_include_root(<folder> <variable>): makes the folder's include root
# and sets the variable to it, for include_directories() where a whole tree
# of folders shares one (the tests', tests/CMakeLists.txt).
function(kretsora_include_root folder variable)
  string(REPLACE "/" "_" name ${folder})
  set(root ${KRETSORA_INCLUDE_ROOTS}/${name})
  get_filename_component(link_parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${link_parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  set(${variable} ${root} PARENT_SCOPE)
endfunction()
