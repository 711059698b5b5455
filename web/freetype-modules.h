/* FreeType's modules in the page's build (scripts/build-web.sh puts this file in place of
   freetype/config/ftmodule.h): the page opens only its two TrueType fonts and draws them
   smoothed, so the drivers of other font formats and the other renderers stay out. */
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
