# four_part_version(VERSION COMMAS DOTTED): a version of one to four parts, as project() takes
# it, padded with zeros to the four parts that a Windows VERSIONINFO (1,2,0,0) and a manifest
# (1.2.0.0) want.
function(four_part_version version commas dotted)
    string(REPLACE "." ";" parts "${version}")
    list(LENGTH parts count)
    while(count LESS 4)
        list(APPEND parts 0)
        math(EXPR count "${count} + 1")
    endwhile()
    list(JOIN parts "," joined)
    set(${commas} ${joined} PARENT_SCOPE)
    list(JOIN parts "." joined)
    set(${dotted} ${joined} PARENT_SCOPE)
endfunction()
